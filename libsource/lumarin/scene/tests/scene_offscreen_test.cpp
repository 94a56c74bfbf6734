// A scene of two generated objects in linear fog, rendered offscreen through a camera and compared
// with the reference rasterizer's picture, and the camera's pick of a coarse grid of pixels
// against the object that picture shows there.
//
// The camera sits at the origin looking down -z, so eye depth is minus the world z. The turned cube
// wears a texture of one colour: its fogged colour is linear in the fog factor, and the fog factor
// is linear in eye depth, so the reference's perspective-correct colours of the fogged corners are
// the picture GL draws. The panel faces the camera at one depth, so one fog factor covers it and
// the reference draws it with its texture fogged beforehand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/hitinfo.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"

namespace scene_offscreen_test {

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr float kFieldOfView = 45.0f;
constexpr float kNear = 1.0f;
constexpr float kFar = 40.0f;
constexpr float kFogStart = 4.0f;
constexpr float kFogEnd = 16.0f;
const Vector kFogColour{0.3f, 0.5f, 0.9f};
const std::array<float, 3> kCubeTexel{200.0f / 255.0f, 60.0f / 255.0f, 40.0f / 255.0f};

using qdv::test::RefVertex;
using qdv::test::Rgba;
using qdv::test::RgbaImage;

std::string Num(float a_f)
{
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), "%.7g", static_cast<double>(a_f));
    return l_aText;
}

// An uncompressed 32-bit TGA of the image, rows bottom first.
std::string TgaBytes(const RgbaImage& a_image)
{
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[12] = static_cast<char>(a_image.Width());
    l_bytes[14] = static_cast<char>(a_image.Height());
    l_bytes[16] = 32;
    l_bytes[17] = 8;
    for (int y = 0; y < a_image.Height(); ++y) {
        for (int x = 0; x < a_image.Width(); ++x) {
            const Rgba l_pixel = a_image.Get(x, y);
            l_bytes += static_cast<char>(l_pixel.m_nB);
            l_bytes += static_cast<char>(l_pixel.m_nG);
            l_bytes += static_cast<char>(l_pixel.m_nR);
            l_bytes += static_cast<char>(l_pixel.m_nA);
        }
    }
    return l_bytes;
}

// Linear fog of a point at the eye depth: 1 keeps the surface's colour, 0 is all fog.
float FogFactor(float a_fDepth)
{
    return std::fmin(1.0f, std::fmax(0.0f, (kFogEnd - a_fDepth) / (kFogEnd - kFogStart)));
}

// Quads of four corners with their texture coordinates, counter-clockwise seen from outside.
struct Quad {
    std::array<Vector, 4> m_corners;
};
const std::array<std::array<float, 2>, 4> kQuadTexCoords = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};

std::vector<Quad> CubeFaces()
{
    const float h = 1.0f;
    return {{{{{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}}},
            {{{{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}}}},
            {{{{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}}}},
            {{{{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}}},
            {{{{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}}}},
            {{{{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}}}};
}

std::vector<Quad> PanelFaces()
{
    const float h = 1.2f;
    return {{{{{-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}}}}};
}

// The text of a model of one mesh, every quad its own smoothing group.
std::string ModelText(const std::string& a_sName, const std::string& a_sTexture, const std::vector<Quad>& a_quads)
{
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\nnode trimesh body\n parent " + a_sName + "\n bitmap " + a_sTexture +
                      "\n verts " + std::to_string(4 * a_quads.size()) + "\n";
    for (const Quad& r_quad : a_quads) {
        for (const Vector& r_corner : r_quad.m_corners) {
            l_s += "  " + Num(r_corner.x) + " " + Num(r_corner.y) + " " + Num(r_corner.z) + "\n";
        }
    }
    l_s += " tverts " + std::to_string(4 * a_quads.size()) + "\n";
    for (size_t q = 0; q < a_quads.size(); ++q) {
        for (const auto& r_uv : kQuadTexCoords) {
            l_s += "  " + Num(r_uv[0]) + " " + Num(r_uv[1]) + " 0\n";
        }
    }
    l_s += " faces " + std::to_string(2 * a_quads.size()) + "\n";
    for (size_t q = 0; q < a_quads.size(); ++q) {
        const std::string b = std::to_string(4 * q);
        const std::string b1 = std::to_string(4 * q + 1);
        const std::string b2 = std::to_string(4 * q + 2);
        const std::string b3 = std::to_string(4 * q + 3);
        const std::string l_sGroup = std::to_string(1 << q);
        l_s += "  " + b + " " + b1 + " " + b2 + " " + l_sGroup + " " + b + " " + b1 + " " + b2 + " 0\n";
        l_s += "  " + b + " " + b2 + " " + b3 + " " + l_sGroup + " " + b + " " + b2 + " " + b3 + " 0\n";
    }
    return l_s + "endnode\nendmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

class SceneOffscreen : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();

        // The panel's four by four texels in colours of their own; the cube's one colour.
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                m_panelTexture.Set(x, y,
                                   Rgba{static_cast<uint8_t>(30 + 60 * x), static_cast<uint8_t>(220 - 50 * y),
                                        static_cast<uint8_t>((x + y) % 2 == 0 ? 240 : 20), 255});
            }
        }
        RgbaImage l_cubeTexture(2, 2,
                                Rgba{static_cast<uint8_t>(std::lround(kCubeTexel[0] * 255.0f)),
                                     static_cast<uint8_t>(std::lround(kCubeTexel[1] * 255.0f)),
                                     static_cast<uint8_t>(std::lround(kCubeTexel[2] * 255.0f)), 255});
        for (const auto& r_texture : {std::pair<const char*, const RgbaImage*>{"paneltex", &m_panelTexture},
                                      {"cubetex", &l_cubeTexture}}) {
            ASSERT_TRUE(m_install.WriteFile(std::string(r_texture.first) + ".tga", TgaBytes(*r_texture.second)));
            // Sampled without filtering, as the reference samples.
            ASSERT_TRUE(m_install.WriteFile(std::string(r_texture.first) + ".txi", "mipmap 0\nfilter 0\n"));
        }
        ASSERT_TRUE(m_install.WriteFile("fogcube.mdl", ModelText("fogcube", "cubetex", CubeFaces())));
        ASSERT_TRUE(m_install.WriteFile("fogpanel.mdl", ModelText("fogpanel", "paneltex", PanelFaces())));

        m_pScene = std::make_unique<Scene>("fogscene");
        // The panel enters first: the cube behind it must not win by coming later in the list.
        m_pPanel.reset(NewGob("fogpanel", nullptr, nullptr));
        m_pCube.reset(NewGob("fogcube", nullptr, nullptr));
        ASSERT_NE(m_pPanel, nullptr);
        ASSERT_NE(m_pCube, nullptr);
        m_pPanel->SetPosition(0.9f, 0.4f, -6.0f);
        m_pCube->SetPosition(-0.9f, -0.2f, -9.0f);
        m_pCube->SetOrientation(Quaternion{0.8535534f, 0.3535534f, 0.3535534f, 0.1464466f});
        m_pPanel->SetScene(m_pScene.get());
        m_pCube->SetScene(m_pScene.get());
        LoadPendingTextures();

        m_pScene->SetFogRange(kFogStart, kFogEnd);
        m_pScene->SetFogColor(kFogColour);
        m_pScene->FogOn();
        m_camera.SetScene(m_pScene.get());
        m_camera.SetFieldOfView(kFieldOfView);
        m_camera.SetNearFar(kNear, kFar);
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        m_pCube.reset();
        m_pPanel.reset();
        m_pScene.reset();
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
        GobTest::TearDown();
    }

    // The host's frame: its state, the clear, the scene's fog handed to GL (a scene without an area
    // draws its objects without doing so itself), the camera's render.
    RgbaImage RenderFrame()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kWidth, kHeight);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // The current colour is the meshes' emission while the scene draws: white shows each texture
        // as it is, before the fog.
        r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClearDepth(1.0);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pScene->ApplyFog();
        m_camera.Render();
        r_gl.glFinish();
        EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> l_pixels(static_cast<size_t>(kWidth * kHeight * 4));
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        r_gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return RgbaImage::FromBytes(kWidth, kHeight, l_pixels.data(), l_pixels.size());
    }

    // The camera's projection as the camera builds it (the view is the identity: the eye sits at the
    // origin looking down -z), applied to a world point.
    static RefVertex Project(const Vector& a_vWorld)
    {
        const float l_fT = std::tan(kFieldOfView * 0.5f * 3.14159265358979f / 180.0f);
        const float l_fAspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        RefVertex l_vertex;
        l_vertex.m_aPosition[0] = a_vWorld.x / (l_fT * l_fAspect);
        l_vertex.m_aPosition[1] = a_vWorld.y / l_fT;
        l_vertex.m_aPosition[2] = (-(kFar + kNear) * a_vWorld.z - 2.0f * kFar * kNear) / (kFar - kNear);
        l_vertex.m_aPosition[3] = -a_vWorld.z;
        return l_vertex;
    }
    static Vector Place(const Gob& a_object, const Vector& a_vPoint)
    {
        return a_object.GetPosition() + RotateVectorByQuaternion(a_object.GetOrientation(), a_vPoint);
    }

    // The expected picture: the cube's fogged corners, then the panel with its fogged texture.
    void DrawReference(qdv::test::RefRasterizer& r_reference, RgbaImage& r_fogged) const
    {
        r_reference.Clear(Rgba{0, 0, 0, 255});
        r_reference.SetDepthTest(true, qdv::test::RefDepthFunc::Less);
        for (const Quad& r_face : CubeFaces()) {
            std::array<RefVertex, 4> l_corners;
            for (int i = 0; i < 4; ++i) {
                const Vector l_vWorld = Place(*m_pCube, r_face.m_corners[i]);
                l_corners[i] = Project(l_vWorld);
                const float l_fFog = FogFactor(-l_vWorld.z);
                const float l_aFog[3] = {kFogColour.x, kFogColour.y, kFogColour.z};
                for (int c = 0; c < 3; ++c) {
                    l_corners[i].m_aColour[c] = l_fFog * kCubeTexel[c] + (1.0f - l_fFog) * l_aFog[c];
                }
            }
            r_reference.DrawTriangle(l_corners[0], l_corners[1], l_corners[2]);
            r_reference.DrawTriangle(l_corners[0], l_corners[2], l_corners[3]);
        }
        const float l_fPanelFog = FogFactor(-m_pPanel->GetPosition().z);
        r_fogged = m_panelTexture;
        for (int y = 0; y < r_fogged.Height(); ++y) {
            for (int x = 0; x < r_fogged.Width(); ++x) {
                const Rgba l_texel = m_panelTexture.Get(x, y);
                auto Fog = [&](uint8_t a_nValue, float a_fFog) {
                    return static_cast<uint8_t>(
                        std::lround(255.0f * (l_fPanelFog * a_nValue / 255.0f + (1.0f - l_fPanelFog) * a_fFog)));
                };
                r_fogged.Set(x, y,
                             Rgba{Fog(l_texel.m_nR, kFogColour.x), Fog(l_texel.m_nG, kFogColour.y),
                                  Fog(l_texel.m_nB, kFogColour.z), 255});
            }
        }
        r_reference.SetTexture(&r_fogged);
        for (const Quad& r_face : PanelFaces()) {
            std::array<RefVertex, 4> l_corners;
            for (int i = 0; i < 4; ++i) {
                l_corners[i] = Project(Place(*m_pPanel, r_face.m_corners[i]));
                l_corners[i].m_aTexCoord[0] = kQuadTexCoords[i][0];
                l_corners[i].m_aTexCoord[1] = kQuadTexCoords[i][1];
            }
            r_reference.DrawTriangle(l_corners[0], l_corners[1], l_corners[2]);
            r_reference.DrawTriangle(l_corners[0], l_corners[2], l_corners[3]);
        }
        r_reference.SetTexture(nullptr);
    }

    qdv::test::OffscreenGL m_context{kWidth, kHeight};
    RgbaImage m_panelTexture{4, 4};
    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Gob> m_pPanel;
    std::unique_ptr<Gob> m_pCube;
    Camera m_camera{"fogeye"};
};

TEST_F(SceneOffscreen, TwoObjectsInLinearFogLookAsTheReferenceDrawsThem)
{
    const RgbaImage l_actual = RenderFrame();
    qdv::test::RefRasterizer l_reference(kWidth, kHeight);
    RgbaImage l_fogged;
    DrawReference(l_reference, l_fogged);

    // Both objects show, each over a good part of the frame, and the fog is visible on them.
    int l_nCube = 0;
    int l_nPanel = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba l_pixel = l_reference.Image().Get(x, y);
            l_nCube += l_pixel.m_nR > l_pixel.m_nB && l_pixel.m_nR > 100 ? 1 : 0;
            l_nPanel += l_pixel != Rgba{0, 0, 0, 255} ? 1 : 0;
        }
    }
    EXPECT_GT(l_nCube, kWidth * kHeight / 20);
    EXPECT_GT(l_nPanel - l_nCube, kWidth * kHeight / 10);
    const qdv::test::ImageCompareOptions l_options{
        .m_nTolerance = 3, .m_pForgiven = &l_reference.EdgeMask(), .m_sOutputName = "LOGS:scene_fog"};
    const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(l_reference.Image(), l_actual, l_options);
    EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;

    // Without the scene's fog the same frame shows the panel's own texels.
    m_pScene->FogOff();
    const RgbaImage l_clear = RenderFrame();
    const Vector l_vCentre = Place(*m_pPanel, Vector{0.3f, 0.3f, 0.0f});
    const RefVertex l_centre = Project(l_vCentre);
    const int l_nX = static_cast<int>((l_centre.m_aPosition[0] / l_centre.m_aPosition[3] + 1.0f) * 0.5f * kWidth);
    const int l_nY = static_cast<int>((l_centre.m_aPosition[1] / l_centre.m_aPosition[3] + 1.0f) * 0.5f * kHeight);
    const Rgba l_texel = m_panelTexture.Get(2, 2);
    EXPECT_NEAR(l_clear.Get(l_nX, l_nY).m_nR, l_texel.m_nR, 3);
    EXPECT_NEAR(l_clear.Get(l_nX, l_nY).m_nG, l_texel.m_nG, 3);
    EXPECT_NEAR(l_clear.Get(l_nX, l_nY).m_nB, l_texel.m_nB, 3);
}

TEST_F(SceneOffscreen, PickingACoarseGridAnswersTheObjectTheReferenceShows)
{
    RenderFrame();
    // The same triangles in one flat colour per object: red the cube, green the panel.
    qdv::test::RefRasterizer l_owners(kWidth, kHeight);
    l_owners.Clear(Rgba{0, 0, 0, 255});
    l_owners.SetDepthTest(true, qdv::test::RefDepthFunc::Less);
    const std::array<std::pair<const Gob*, std::vector<Quad>>, 2> l_objects = {
        {{m_pCube.get(), CubeFaces()}, {m_pPanel.get(), PanelFaces()}}};
    for (size_t o = 0; o < l_objects.size(); ++o) {
        for (const Quad& r_face : l_objects[o].second) {
            std::array<RefVertex, 4> l_corners;
            for (int i = 0; i < 4; ++i) {
                l_corners[i] = Project(Place(*l_objects[o].first, r_face.m_corners[i]));
                l_corners[i].m_aColour[0] = o == 0 ? 1.0f : 0.0f;
                l_corners[i].m_aColour[1] = o == 1 ? 1.0f : 0.0f;
                l_corners[i].m_aColour[2] = 0.0f;
            }
            l_owners.DrawTriangle(l_corners[0], l_corners[1], l_corners[2]);
            l_owners.DrawTriangle(l_corners[0], l_corners[2], l_corners[3]);
        }
    }
    // The pick's ray runs through a pixel's corner, the picture samples its centre: pixels next to
    // an edge may differ and are left out.
    auto NearAnEdge = [&](int a_nX, int a_nY) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (l_owners.EdgeMask().IsSet(a_nX + dx, a_nY + dy)) {
                    return true;
                }
            }
        }
        return false;
    };
    std::array<int, 3> l_checked{};
    for (int y = 1; y < kHeight; y += 3) {
        for (int x = 1; x < kWidth; x += 3) {
            if (NearAnEdge(x, y)) {
                continue;
            }
            const Rgba l_owner = l_owners.Image().Get(x, y);
            const int l_nExpected = l_owner.m_nR > 0 ? 0 : (l_owner.m_nG > 0 ? 1 : 2);
            ++l_checked[static_cast<size_t>(l_nExpected)];
            CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
            Vector l_point{0.0f, 0.0f, 0.0f};
            const int l_nKind = m_camera.Pick(x, y, &l_point, &l_request);
            if (l_nExpected == 2) {
                EXPECT_EQ(l_nKind, CHitInfo::kResultNothing) << "pixel " << x << ", " << y;
                continue;
            }
            EXPECT_EQ(l_nKind, CHitInfo::kResultObject) << "pixel " << x << ", " << y;
            const Gob* l_pExpected = l_objects[static_cast<size_t>(l_nExpected)].first;
            EXPECT_EQ(l_request.m_hitObject.Get(), static_cast<const CLumObject*>(l_pExpected))
                << "pixel " << x << ", " << y << " should answer " << l_pExpected->m_aName;
        }
    }
    // Every answer was asked for a good number of times.
    EXPECT_GT(l_checked[0], 20) << l_checked[0];
    EXPECT_GT(l_checked[1], 40) << l_checked[1];
    EXPECT_GT(l_checked[2], 100) << l_checked[2];
}

}  // namespace scene_offscreen_test
