// A volume trigger drawn by llvmpipe through a whole frame of a scene with an area: the stencil
// counts the volume's faces behind the floor, so the tint covers the floor inside the volume and
// nothing around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumhost.h"
#include "lumarin/nodedata.h"
#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"
#include "math3d/bsp.h"
#include "platform/gldispatch.h"
#include "testsupport/offscreengl.h"

namespace scenetriggers_offscreen_test {

constexpr int kSize = 64;
// With a 45 degree field of view the half width seen at floor level is 30 * tan(22.5 degrees),
// about 12.4 units. The picture therefore spans about 27.6 to 52.4 on both axes, and one of its 64
// pixels covers about 0.39 units.
constexpr float kEyeHeight = 30.0f;
constexpr float kFieldOfView = 45.0f;

// A flat floor 40 units wide at the origin of its object, facing up, without texture.
std::string FloorModelText()
{
    // Faces 0 1 2 and 0 2 3 both run counter-clockwise seen from above. Reversing one would turn
    // its front away from the camera, and RenderFrame draws with face culling on.
    return "newmodel tfloor\nbeginmodelgeom tfloor\nnode dummy tfloor\n parent NULL\nendnode\n"
           "node trimesh body\n parent tfloor\n bitmap NULL\n verts 4\n  -20 -20 0\n  20 -20 0\n  20 20 0\n"
           "  -20 20 0\n tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n faces 2\n  0 1 2 1 0 1 2 0\n"
           "  0 2 3 1 0 2 3 0\nendnode\nendmodelgeom tfloor\ndonemodel tfloor\n";
}

// The square from (x0, y0) to (x1, y1) at height z, counter-clockwise seen from above, with its
// wall band of the half height: a closed box.
void MakeBox(PartTrigger& r_trigger, float a_fX0, float a_fY0, float a_fX1, float a_fY1, float a_fZ,
             float a_fHalfHeight)
{
    for (const Vector& r_corner : {Vector{a_fX0, a_fY0, a_fZ}, Vector{a_fX1, a_fY0, a_fZ}, Vector{a_fX1, a_fY1, a_fZ},
                                   Vector{a_fX0, a_fY1, a_fZ}}) {
        r_trigger.m_outline.Add(r_corner);
    }
    // The outline has to be complete by now, because BuildWalls is handed no points of its own.
    r_trigger.BuildWalls(1, a_fHalfHeight, 1);
}

// Each test gets a fresh scene with one floor and one red box trigger hung directly on the
// partition's root node. The members depend on their order: m_context is built before the scene,
// floor, camera and trigger and destroyed after them, so a GL context exists throughout their
// lives.
class SceneTriggersOffscreen : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        SetLumHostKind(LumHostKind::kClient);
        ASSERT_TRUE(m_install.WriteFile("tfloor.mdl", FloorModelText()));
        m_pScene = std::make_unique<Scene>("triggerscene");
        m_pScene->BuildPartition(8, 8, 0, 0, 10.0f);
        m_pFloor.reset(NewGob("tfloor", nullptr, nullptr));
        ASSERT_NE(m_pFloor, nullptr);
        // The floor's corners land at 20 and 60 on both axes, beyond the roughly 27.6 to 52.4 that
        // the camera sees, so floor lies under every pixel of the picture.
        m_pFloor->SetPosition(40.0f, 40.0f, 0.0f);
        m_pFloor->SetScene(m_pScene.get());
        m_camera.SetScene(m_pScene.get());
        m_camera.SetFieldOfView(kFieldOfView);
        m_camera.SetNearFar(0.5f, 100.0f);
        m_camera.SetViewport(0, 0, kSize, kSize);
        m_camera.SetPosition(40.0f, 40.0f, kEyeHeight);

        const float l_aRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        std::copy(l_aRed, l_aRed + 4, m_trigger.m_aStyleColour);
        MakeBox(m_trigger, 35.0f, 35.0f, 45.0f, 45.0f, 0.0f, 2.0f);
        // Both values must hold before the trigger is hung in the scene. If building the box left
        // them otherwise, a missing tint later would say nothing about the drawing itself.
        ASSERT_EQ(m_trigger.m_nVolume, 1);
        ASSERT_EQ(m_trigger.m_nPassKind, 1);
        Root().m_triggers.Add(&m_trigger);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a failed ASSERT in SetUp, so the scene or its partition
        // may not exist yet. The root's list holds the address of a fixture member and is emptied
        // before the scene is destroyed.
        if (m_pScene != nullptr && m_pScene->GetPartitionRoot() != nullptr) {
            Root().m_triggers.SetEmpty();
        }
        if (m_pScene != nullptr) {
            m_pScene->ClearRenderLists();
        }
        // The camera is a member and outlives the scene, so it gives up its pointer before the
        // scene is reset. The floor, which was also attached to the scene, goes first as well.
        m_camera.SetScene(nullptr);
        m_pFloor.reset();
        m_pScene.reset();
        SetLumHostKind(LumHostKind::kEditor);
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
        GobTest::TearDown();
    }
    nodedata& Root() { return *static_cast<nodedata*>(m_pScene->GetPartitionRoot()->m_pUserData); }

    std::vector<uint8_t> RenderFrame()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_CULL_FACE);
        // The background is pure blue, so a pixel that nothing was drawn on fails IsTint and
        // cannot pass for the red trigger.
        r_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        r_gl.glClearDepth(1.0);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_camera.Render();
        r_gl.glFinish();
        EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> l_pixels(static_cast<size_t>(kSize * kSize * 4));
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // glReadPixels returns the bottom row first, which is why PixelOver can let the row grow
        // with y. With the pack alignment of 1 a row takes exactly 64 * 4 = 256 bytes.
        r_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return l_pixels;
    }
    // The pixel whose centre shows the floor point (x, y): the camera looks straight down with +y
    // up the picture.
    static const uint8_t* PixelOver(const std::vector<uint8_t>& a_pixels, float a_fX, float a_fY)
    {
        // Worked example: x = 36.5 lies 3.5 left of the centre, so (-3.5 + 12.43) / 24.85 * 64
        // gives about 22.98 and column 22. The point must lie inside the visible square, since the
        // index is not clamped.
        const float l_fHalf = kEyeHeight * std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
        const int l_nX = static_cast<int>((a_fX - 40.0f + l_fHalf) / (2.0f * l_fHalf) * kSize);
        const int l_nY = static_cast<int>((a_fY - 40.0f + l_fHalf) / (2.0f * l_fHalf) * kSize);
        return &a_pixels[static_cast<size_t>((l_nY * kSize + l_nX) * 4)];
    }
    // The upper bounds on green and blue matter as much as the one on red: a white pixel has full
    // red too, but is no tint.
    static bool IsTint(const uint8_t* a_pPixel) { return a_pPixel[0] > 240 && a_pPixel[1] < 15 && a_pPixel[2] < 15; }

    qdv::test::OffscreenGL m_context{kSize, kSize};
    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Gob> m_pFloor;
    Camera m_camera{"triggereye"};
    PartTrigger m_trigger;
};

TEST_F(SceneTriggersOffscreen, TheTintCoversTheFloorInsideTheVolumeAndNothingAroundIt)
{
    ASSERT_GT(GetStencilBits(), 0);
    const std::vector<uint8_t> l_pixels = RenderFrame();
    ASSERT_EQ(GetVisibleTriggers().Num(), 1);
    // The points near the edges stay at least 1.5 units, nearly four pixels, inside the box from
    // 35 to 45, so rounding at the border cannot decide the result. The outside points below keep
    // 4 units or more away from it on at least one axis.
    for (const Vector& r_inside : {Vector{40.0f, 40.0f, 0.0f}, Vector{36.5f, 36.5f, 0.0f}, Vector{43.5f, 37.0f, 0.0f},
                                   Vector{37.0f, 43.5f, 0.0f}}) {
        EXPECT_TRUE(IsTint(PixelOver(l_pixels, r_inside.x, r_inside.y))) << r_inside.x << ", " << r_inside.y;
    }
    for (const Vector& r_outside : {Vector{30.0f, 40.0f, 0.0f}, Vector{50.0f, 40.0f, 0.0f}, Vector{40.0f, 30.0f, 0.0f},
                                    Vector{31.0f, 31.0f, 0.0f}, Vector{49.0f, 49.0f, 0.0f}}) {
        EXPECT_FALSE(IsTint(PixelOver(l_pixels, r_outside.x, r_outside.y))) << r_outside.x << ", " << r_outside.y;
    }
    // Lifted off the floor the volume holds nothing: no tint anywhere.
    Root().m_triggers.SetEmpty();
    PartTrigger l_floating;
    std::copy(m_trigger.m_aStyleColour, m_trigger.m_aStyleColour + 4, l_floating.m_aStyleColour);
    // The box reaches down to 4.5 - 1.5 = 3, clear of the floor at height 0. It still stands
    // between camera and floor, so a tint drawn wherever the box is merely seen would show up
    // here.
    MakeBox(l_floating, 35.0f, 35.0f, 45.0f, 45.0f, 4.5f, 1.5f);
    Root().m_triggers.Add(&l_floating);
    const std::vector<uint8_t> l_empty = RenderFrame();
    Root().m_triggers.SetEmpty();
    // Still one and not two: the second frame replaced the first frame's entry instead of adding
    // to it.
    ASSERT_EQ(GetVisibleTriggers().Num(), 1);
    // l_floating ends with this test body, before TearDown runs, so neither this list nor the
    // root's may go on referring to it.
    GetVisibleTriggers().SetEmpty();
    int l_nTinted = 0;
    for (size_t i = 0; i < l_empty.size(); i += 4) {
        l_nTinted += IsTint(&l_empty[i]) ? 1 : 0;
    }
    EXPECT_EQ(l_nTinted, 0);
}

}  // namespace scenetriggers_offscreen_test
