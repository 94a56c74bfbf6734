// A part-based creature drawn by the engine on offscreen Mesa, seen from the front: every body part
// loaded into the body shows its own colour where the part's node puts it, as an image computed
// from the nodes and the camera's projection says, and a removed part leaves the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clientvisuals/qdcanimpartbased.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "qdccreaturemodelfixture.h"
#include "testsupport/imagecompare.h"
#include "testsupport/imagewriters.h"
#include "testsupport/offscreengl.h"

namespace qdcanimpartbased_offscreen_test {

using qdccreaturemodel_test::kPartNodes;
using qdccreaturemodel_test::SquareModel;

constexpr int kSize = 128;
// Part numbers start at 0, so the count is the last number plus one; the same number selects a
// part's model, its texture, its colour and its row in kPartNodes.
constexpr int kShownParts = CQDCAnimCreature::kLastBodyPart + 1;
constexpr float kHalf = 0.2f;
// The square's face lies this far in front of its node (SquareModel).
constexpr float kFaceOffset = 0.1f;
constexpr float kDistance = 7.0f;
constexpr float kFieldOfView = 60.0f;

// Channels run from 40 to 239, so no part can pass for the black background. The factors share no
// divisor with 200, so no two shown parts agree in any channel. Part 7 gives 371 % 200 + 40 = 211,
// then 119 and 57.
qdv::test::Rgba PartColour(int a_nPart)
{
    return {static_cast<uint8_t>(40 + (a_nPart * 53) % 200), static_cast<uint8_t>(40 + (a_nPart * 97) % 200),
            static_cast<uint8_t>(40 + (a_nPart * 31) % 200), 255};
}

// Draws its objects as an area's scene does in its object pass: the current colour black and not
// tracked into the materials, so that the meshes' own glow lights them.
class ObjectPassScene : public Scene {
public:
    using Scene::Scene;
    void RenderSimple() override
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        // Were colour tracking left on, the black current colour would overwrite the tracked
        // material properties.
        r_gl.glDisable(GL_COLOR_MATERIAL);
        r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        Scene::RenderSimple();
    }
};

// Compares two independent results: Frame draws the loaded creature through the engine, while
// Expected works out the same picture from node positions alone.
class PartBasedOffscreen : public qdccreaturemodel_test::CreatureModelTest {
protected:
    void SetUp() override
    {
        CreatureModelTest::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a scene that was never made.
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        // Capabilities and switches live outside the fixture, so they are reset before detection
        // and again in TearDown to keep tests independent. Detection needs the GL context checked
        // above.
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        for (int i = 0; i < kShownParts; ++i) {
            const std::string l_sName = "qdc_part" + std::to_string(i);
            const std::string l_sTexture = "part" + std::to_string(i);
            const qdv::test::Rgba l_colour = PartColour(i);
            WriteModel(l_sName, SquareModel(l_sName, l_sTexture, kHalf, {}));
            // A texture of a single pixel gives the whole square one flat colour, wherever it is
            // sampled.
            ASSERT_TRUE(m_install.WriteFile(
                l_sTexture + ".tga",
                qdv::test::TargaImage(1, 1, 4, {l_colour.m_nR, l_colour.m_nG, l_colour.m_nB, 255})));
            ASSERT_TRUE(m_install.WriteFile(l_sTexture + ".txi", "mipmap 0\nfilter 0\n"));
        }
        m_pScene = std::make_unique<ObjectPassScene>("qdcpartscene");
        // The creature comes with a body, which the part loads below need; m_models owns it and
        // m_pModel only borrows it.
        m_pModel = MakeCreature<CQDCAnimPartBased>();
        for (uint8_t i = 0; i < kShownParts; ++i) {
            ASSERT_EQ(m_pModel->LoadModel(CResRef(("qdc_part" + std::to_string(i)).c_str()), i), 1) << int{i};
        }
        // The creature faces the eye, which looks down -z from the origin.
        m_pModel->SetPosition(0.0f, 0.0f, -kDistance);
        m_pModel->SetScene(m_pScene.get());
        // Runs once all parts are loaded, so that their textures are there for the first frame.
        LoadPendingTextures();
        m_camera.SetScene(m_pScene.get());
        m_camera.SetFieldOfView(kFieldOfView);
        m_camera.SetNearFar(0.5f, 20.0f);
    }
    void TearDown() override
    {
        // The camera is a member and outlives the scene, so it lets go of it first. The creature
        // goes before the scene it was placed in, and the backends are disconnected while
        // m_context still exists.
        m_camera.SetScene(nullptr);
        m_models.clear();
        m_pScene.reset();
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
        CreatureModelTest::TearDown();
    }

    // One frame, rows bottom first.
    qdv::test::RgbaImage Frame()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        // Dithering could shift the flat colours that are compared almost exactly.
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_camera.Render();
        r_gl.glFinish();
        const std::vector<uint8_t> l_top = m_context.ReadPixels();
        qdv::test::RgbaImage l_image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // ReadPixels delivers the top row first, so rows are flipped: y = 0 reads row 127,
                // starting at byte 127 * 128 * 4 = 65024. Alpha is set to 255 to equal the
                // expected image, whatever the framebuffer holds.
                const uint8_t* l_p = &l_top[(static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4];
                l_image.Set(x, y, {l_p[0], l_p[1], l_p[2], 255});
            }
        }
        return l_image;
    }

    // The picture the parts make, with the pixels near a square's edge forgiven: each square
    // projected through the camera's frustum (vertical field of view, square viewport).
    void Expected(const std::vector<int>& a_parts, qdv::test::RgbaImage& r_image, qdv::test::PixelMask& r_mask) const
    {
        r_image = qdv::test::RgbaImage(kSize, kSize, {0, 0, 0, 255});
        r_mask = {kSize, kSize, std::vector<uint8_t>(static_cast<size_t>(kSize) * kSize, 0)};
        const float l_fScale = 1.0f / std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
        // Perspective division gives -1 to 1 across the view, which is then spread over 0 to
        // kSize. World 0 lands on 64; with the scale at 1.732, an offset of 0.2 at depth 6.9 is
        // about 3.21 pixels.
        auto l_toPixel = [l_fScale](float a_fWorld, float a_fDepth) {
            return (a_fWorld * l_fScale / a_fDepth + 1.0f) * 0.5f * kSize;
        };
        for (int l_nPart : a_parts) {
            // The face is nearer to the eye than its node, at 7.0 - 0.1 = 6.9. One depth serves
            // all parts, and only the node's x and y are used, so this holds for nodes without a z
            // offset of their own.
            const float l_fDepth = kDistance - kFaceOffset;
            const float l_fLeft = l_toPixel(kPartNodes[l_nPart].m_fX - kHalf, l_fDepth);
            const float l_fRight = l_toPixel(kPartNodes[l_nPart].m_fX + kHalf, l_fDepth);
            const float l_fBottom = l_toPixel(kPartNodes[l_nPart].m_fY - kHalf, l_fDepth);
            const float l_fTop = l_toPixel(kPartNodes[l_nPart].m_fY + kHalf, l_fDepth);
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    // Pixels are judged at their centres, as rasterisation does.
                    const float l_fX = x + 0.5f;
                    const float l_fY = y + 0.5f;
                    const bool l_bInside = l_fX > l_fLeft && l_fX < l_fRight && l_fY > l_fBottom && l_fY < l_fTop;
                    // Near and deep enclose a band one pixel to either side of each edge. For a
                    // node at x = 0 the edges are about 60.79 and 67.21: columns 61 to 66 are
                    // painted, 60, 61, 66 and 67 are forgiven, and 62 to 65 must match.
                    const bool l_bNear = l_fX > l_fLeft - 1.0f && l_fX < l_fRight + 1.0f && l_fY > l_fBottom - 1.0f &&
                                         l_fY < l_fTop + 1.0f;
                    const bool l_bDeep = l_fX > l_fLeft + 1.0f && l_fX < l_fRight - 1.0f && l_fY > l_fBottom + 1.0f &&
                                         l_fY < l_fTop - 1.0f;
                    if (l_bInside) {
                        // Where squares overlap, the later part in the list wins.
                        r_image.Set(x, y, PartColour(l_nPart));
                    }
                    if (l_bNear && !l_bDeep) {
                        // Bits are only ever set, so a pixel at one square's edge stays forgiven
                        // even deep inside another.
                        r_mask.m_bits[static_cast<size_t>(y) * kSize + x] = 1;
                    }
                }
            }
        }
    }
    void ExpectPicture(const std::vector<int>& a_parts, const char* a_pName)
    {
        qdv::test::RgbaImage l_expected;
        qdv::test::PixelMask l_mask;
        Expected(a_parts, l_expected, l_mask);
        qdv::test::ImageCompareOptions l_options;
        l_options.m_nTolerance = 3;
        l_options.m_pForgiven = &l_mask;
        l_options.m_sOutputName = std::string("LOGS:") + a_pName;
        // Frame draws anew on every call, so a picture taken after an unload shows the creature as
        // it then is.
        const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(l_expected, Frame(), l_options);
        EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
    }

    // Declared first so that it is destroyed last, after the scene and camera.
    qdv::test::OffscreenGL m_context{kSize, kSize};
    std::unique_ptr<Scene> m_pScene;
    Camera m_camera{"qdcparteye"};
    CQDCAnimPartBased* m_pModel = nullptr;
};

TEST_F(PartBasedOffscreen, EachPartShowsItsColourAtItsNodeAndARemovedPartLeavesTheBackground)
{
    std::vector<int> l_parts;
    for (int i = 0; i < kShownParts; ++i) {
        l_parts.push_back(i);
    }
    // The full picture comes first: it proves that parts 7 and 15 were visible, so their later
    // absence is due to the unload.
    ExpectPicture(l_parts, "qdc_parts_all");

    m_pModel->UnloadModelPart(7);
    m_pModel->UnloadModelPart(15);
    // The expected list drops the same two parts, so the middle of their squares must now be black
    // unless another part covers it.
    l_parts.erase(std::remove_if(l_parts.begin(), l_parts.end(), [](int a_n) { return a_n == 7 || a_n == 15; }),
                  l_parts.end());
    ExpectPicture(l_parts, "qdc_parts_without_torso_and_shoulder");
}

}  // namespace qdcanimpartbased_offscreen_test
