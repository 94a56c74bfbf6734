// Four tiles of one model, each turned another quarter and lit by a static light, drawn by
// llvmpipe through a whole frame: the static pass draws the tiles' meshes as one merged run, with
// each tile's placement carried into the copy, and the picture is the one the meshes give drawn
// one by one from client arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/vertexarrays.h"
#include "platform/gldispatch.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"

namespace scenemerged_offscreen_test {

constexpr int kSize = 64;

// A tile of 10 whose square is split at an inner point off its centre, so that a turn or a
// misplaced vertex shows; no texture, its colours from the light and the material.
std::string TileModelText()
{
    return "newmodel mtile\nclassification tile\nbeginmodelgeom mtile\nnode dummy mtile\n parent NULL\nendnode\n"
           "node trimesh floor\n parent mtile\n bitmap NULL\n diffuse 0.8 0.6 0.4\n ambient 0.5 0.5 0.5\n"
           " verts 5\n  -5 -5 0\n  5 -5 0\n  5 5 0\n  -5 5 0\n  2 -1 0\n"
           " faces 4\n  0 1 4 1 0 0 0 0\n  1 2 4 1 0 0 0 0\n  2 3 4 1 0 0 0 0\n  3 0 4 1 0 0 0 0\n"
           "endnode\nendmodelgeom mtile\ndonemodel mtile\n";
}

class SceneMergedOffscreen : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        ASSERT_TRUE(m_install.WriteFile("mtile.mdl", TileModelText()));
        m_pScene = std::make_unique<Scene>("mergedscene");
        m_pScene->BuildPartition(4, 4, 0, 0, 10.0f);
        m_pScene->SetAmbientColor(Vector{0.3f, 0.3f, 0.3f});
        int32_t l_nSteps = 0;
        for (const Vector& r_at : {Vector{15.0f, 15.0f, 0.0f}, Vector{25.0f, 15.0f, 0.0f}, Vector{15.0f, 25.0f, 0.0f},
                                   Vector{25.0f, 25.0f, 0.0f}}) {
            m_pScene->AddTile("mtile", r_at, l_nSteps++, nullptr, nullptr);
        }
        m_light.m_position = Vector{12.0f, 22.0f, 3.0f};
        m_light.UpdateWorldPosition();
        m_light.m_fRadius = 14.0f;
        m_light.m_nIsDynamic = 0;
        m_light.m_colour = Vector{1.0f, 0.9f, 0.6f};
        m_pScene->GetLightManager()->AddLight(&m_light);
        m_pScene->ComputeStaticLighting();
        m_camera.SetScene(m_pScene.get());
        m_camera.SetFieldOfView(60.0f);
        m_camera.SetNearFar(0.5f, 100.0f);
        m_camera.SetViewport(0, 0, kSize, kSize);
        m_camera.SetPosition(20.0f, 20.0f, 20.0f);
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        if (m_pScene != nullptr) {
            m_pScene->GetLightManager()->RemoveLight(&m_light, 1);
            m_pScene->ClearRenderLists();
        }
        m_pScene.reset();
        SetStaticArrayBuffers(1);
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
        GobTest::TearDown();
    }
    qdv::test::RgbaImage RenderFrame()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_CULL_FACE);
        // As a host sets its switches every frame: a fresh context has lighting off, and unlit the
        // tiles would show their baked colours alone, far darker than the lit frames.
        r_gl.glEnable(GL_LIGHTING);
        r_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        r_gl.glClearDepth(1.0);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_camera.Render();
        r_gl.glFinish();
        EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> l_pixels(static_cast<size_t>(kSize * kSize * 4));
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        r_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return qdv::test::RgbaImage::FromBytes(kSize, kSize, l_pixels.data(), l_pixels.size());
    }

    qdv::test::OffscreenGL m_context{kSize, kSize};
    std::unique_ptr<Scene> m_pScene;
    PartLight m_light{nullptr, nullptr};
    Camera m_camera{"mergedeye"};
};

TEST_F(SceneMergedOffscreen, TurnedTilesDrawnAsOneRunLookAsTheirMeshesDrawnOneByOne)
{
    const int64_t l_nBuilds = CountMergedStaticBuilds();
    const qdv::test::RgbaImage l_merged = RenderFrame();
    EXPECT_EQ(CountMergedStaticBuilds(), l_nBuilds + 1) << "the four meshes go as one run";
    // The next frame draws the run it built, and looks as the scene's first frame did.
    const qdv::test::RgbaImage l_again = RenderFrame();
    EXPECT_EQ(CountMergedStaticBuilds(), l_nBuilds + 1);

    // Client arrays: every mesh binds its own and draws under its own placement.
    SetStaticArrayBuffers(0);
    const qdv::test::RgbaImage l_oneByOne = RenderFrame();
    SetStaticArrayBuffers(1);
    EXPECT_EQ(CountMergedStaticBuilds(), l_nBuilds + 1);

    // The copy's world positions and the matrix's may round apart in the last bit: a pixel on
    // an edge may change hands, a colour by a step.
    const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(l_oneByOne, l_merged, {.m_nTolerance = 2});
    EXPECT_LE(l_result.m_nBadPixels, 4) << l_result.m_sMessage;
    EXPECT_LE(l_result.m_nMaxDifference, 2) << l_result.m_sMessage;
    EXPECT_TRUE(qdv::test::CompareImages(l_merged, l_again, {.m_nTolerance = 0}).m_bMatch);
    // The tiles cover the middle of the picture in colours of their own, not the clear colour.
    int l_nFloor = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const qdv::test::Rgba l_pixel = l_merged.Get(x, y);
            l_nFloor += l_pixel.m_nB < 250 || l_pixel.m_nR > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(l_nFloor, kSize * kSize / 3);
}

}  // namespace scenemerged_offscreen_test
