// The chosen lights drawn: a quad lit by two of a scene's lights, once through the fixed-function
// lights the manager loads and once through the standard vertex program with the manager's
// lighting code, each against the image computed from the light formula (per-vertex colour
// 1 / (1 + 9 d^2 / (2 r^2)) times the diffuse term of a lit light or the ambient term of an
// ambient-only one, over the emissive colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"

namespace lightmanager_draw_test {

using qdv::test::RgbaImage;

// 32 pixels cover 5 units of the view, 6.4 pixels to a unit.
constexpr int kSize = 32;
// Light is computed at vertices and interpolated between them, so the grid decides how the image
// looks. The drawn and the expected image share it.
constexpr int kCells = 6;
// The quad spans -2..2 in x and y at z 0; the orthographic view spans -2.5..2.5.
constexpr float kHalfQuad = 2.0f;
constexpr float kHalfView = 2.5f;
// Used by both glOrtho and the depth formula in ExpectedImage, which have to agree.
constexpr float kNear = 1.0f;
constexpr float kFar = 20.0f;

// The material, used by the formula and loaded by both tests.
const Vector kEmissive{0.05f, 0.04f, 0.03f};
const Vector kDiffuse{0.9f, 0.8f, 0.7f};
const Vector kAmbient{0.6f, 0.7f, 1.0f};

// One description feeds both the manager's lights and the formula, so the two cannot drift apart.
struct LightSpec {
    Vector m_position;
    Vector m_colour;
    float m_fRadius;
    int32_t m_nAmbientOnly;
};
// One light of each type: the first has a diffuse term that depends on direction, the second only
// an ambient term.
const LightSpec kLights[2] = {{{-1.5f, 1.0f, 1.5f}, {0.9f, 0.6f, 0.3f}, 4.0f, 0},
                              {{1.5f, -1.0f, 0.8f}, {0.2f, 0.4f, 0.6f}, 3.0f, 1}};

// The colour of a vertex of the quad (normal +z) by the light formula.
Vector LitColour(const Vector& a_vertex)
{
    Vector l_colour = kEmissive;
    for (const LightSpec& l_light : kLights) {
        const Vector l_toLight = l_light.m_position - a_vertex;
        const float l_fDistance = l_toLight.Magnitude();
        // Example for the first light over the vertex (-1.5, 1, 0): the distance is 1.5 and the
        // radius 4, so the falloff is 1 / (1 + 20.25 / 32), about 0.612. The light stands straight
        // above, so red gains 0.9 x 0.9 x 0.612, about 0.496.
        const float l_fFalloff =
            1.0f / (1.0f + 9.0f * l_fDistance * l_fDistance / (2.0f * l_light.m_fRadius * l_light.m_fRadius));
        if (l_light.m_nAmbientOnly != 0) {
            l_colour += MultiplyComponents(l_light.m_colour, kAmbient) * l_fFalloff;
        } else {
            // With the normal at +z the dot product is just the z component of the unit vector to
            // the light. The distance cannot be 0 here, since both lights stand above the plane z
            // = 0 of the vertices.
            const float l_fFacing = std::max(l_toLight.z / l_fDistance, 0.0f);
            l_colour += MultiplyComponents(l_light.m_colour, kDiffuse) * (l_fFalloff * l_fFacing);
        }
    }
    return l_colour;
}

// SetUp brings camera, scene, lights and matrices to the same state for both tests, which then
// differ only in how the quad is lit.
class LitQuadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If this fails, googletest skips the rest of SetUp and the test body but still runs
        // TearDown, which copes with empty light and node lists.
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        // A camera at (0.3, -0.2, 10) turned 30 degrees about its view axis.
        const float l_fHalfAngle = 15.0f * 3.14159265f / 180.0f;
        m_camera.SetPosition(0.3f, -0.2f, 10.0f);
        // A unit quaternion holds half the angle of its rotation, so 15 degrees here turn the
        // camera by 30.
        m_camera.SetOrientation(Quaternion{std::cos(l_fHalfAngle), 0.0f, 0.0f, std::sin(l_fHalfAngle)});
        // Camera and scene are registered globally by address though they are members of this
        // fixture, so TearDown has to withdraw them.
        SetCurrentCamera(&m_camera);
        SetCurrentScene(&m_scene);
        DisableLight0();
        for (const LightSpec& l_spec : kLights) {
            m_nodes.push_back(NewMdlNodeOfKind(kMdlNodeLight, "light"));
            MdlNodeLight* l_pNode = m_nodes.back()->AsLight();
            l_pNode->m_nFadingLight = 0;
            m_lights.push_back(std::make_unique<PartLight>(l_pNode, &m_object));
            PartLight& r_light = *m_lights.back();
            // The values are set on the part after it is built from its node, so they replace
            // whatever the node gave it.
            r_light.m_position = l_spec.m_position;
            r_light.m_colour = l_spec.m_colour;
            r_light.m_fRadius = l_spec.m_fRadius;
            r_light.m_nAmbientOnly = l_spec.m_nAmbientOnly;
            m_scene.AddPartSubtree(&r_light);
            m_scene.GetLightManager()->AddFrameLight(&r_light);
        }

        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glDisable(GL_CULL_FACE);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, kNear, kFar);
        // The camera's view: the inverse orientation after minus the position.
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        // OpenGL multiplies each new matrix on the right, so a vertex is first moved by minus the
        // camera position and then turned by -30 degrees. ExpectedImage does the same with the
        // inverse orientation.
        r_gl.glRotatef(-30.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glTranslatef(-0.3f, 0.2f, -10.0f);

        // Lights are loaded under the view, as a camera's render loads them.
        m_scene.GetLightManager()->UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
        m_scene.GetLightManager()->SelectAllLights();
        // Both lights must be chosen, or the image could not match a formula that sums over both.
        ASSERT_EQ(m_scene.GetLightManager()->GetFullSelection().Num(), 2);
    }
    void TearDown() override
    {
        SetCurrentCamera(nullptr);
        SetCurrentScene(nullptr);
        // This state is global and outlives the fixture.
        GetLumContextState().m_nHeadlightState = -1;
        // The scene was given plain pointers, so the lights are taken out before clear() destroys
        // them. The nodes go last because the lights were built from them.
        for (const std::unique_ptr<PartLight>& l_pLight : m_lights) {
            m_scene.RemovePartSubtree(l_pLight.get());
        }
        m_lights.clear();
        for (MdlNode* l_pNode : m_nodes) {
            MdlNode::Delete(l_pNode);
        }
        // The vertex program test detects capabilities from its own context; they must not carry
        // over to later tests.
        ResetGLCapabilities();
    }

    // The quad as kCells x kCells squares of two triangles each, corner by corner.
    static std::vector<Vector> QuadTriangles()
    {
        // 36 squares give 216 vertices. Every square is cut along the diagonal from a to c, and
        // with per-vertex colours another diagonal would give other pixels.
        std::vector<Vector> l_vertices;
        const float l_fStep = 2.0f * kHalfQuad / kCells;
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                const float l_fX0 = -kHalfQuad + l_fStep * static_cast<float>(i);
                const float l_fY0 = -kHalfQuad + l_fStep * static_cast<float>(j);
                const Vector l_a{l_fX0, l_fY0, 0.0f};
                const Vector l_b{l_fX0 + l_fStep, l_fY0, 0.0f};
                const Vector l_c{l_fX0 + l_fStep, l_fY0 + l_fStep, 0.0f};
                const Vector l_d{l_fX0, l_fY0 + l_fStep, 0.0f};
                for (const Vector& l_v : {l_a, l_b, l_c, l_a, l_c, l_d}) {
                    l_vertices.push_back(l_v);
                }
            }
        }
        return l_vertices;
    }

    static void DrawQuad()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        // The program path starts its sum from the vertex colour, as mesh drawing gives it.
        r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glBegin(GL_TRIANGLES);
        for (const Vector& l_v : QuadTriangles()) {
            r_gl.glNormal3f(0.0f, 0.0f, 1.0f);
            r_gl.glVertex3f(l_v.x, l_v.y, l_v.z);
        }
        r_gl.glEnd();
        // Waits until the drawing is complete before the pixels are read.
        r_gl.glFinish();
    }

    RgbaImage ReadImage() const
    {
        const std::vector<uint8_t> l_topDown = m_context.ReadPixels();
        RgbaImage l_image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Turns the rows over so that y = 0 is the bottom one: it is read from row 31,
                // byte offset 31 x 32 x 4 = 3968.
                const size_t l_nAt = (static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4;
                l_image.Set(x, y, {l_topDown[l_nAt], l_topDown[l_nAt + 1], l_topDown[l_nAt + 2], l_topDown[l_nAt + 3]});
            }
        }
        return l_image;
    }

    // The image the formula gives: the same triangles with the computed vertex colours.
    RgbaImage ExpectedImage() const
    {
        qdv::test::RefRasterizer l_reference(kSize, kSize);
        l_reference.Clear({0, 0, 0, 255});
        const std::vector<Vector> l_vertices = QuadTriangles();
        const Quaternion l_inverse = m_camera.GetOrientation().Inverse();
        qdv::test::RefVertex l_triangle[3];
        for (size_t i = 0; i < l_vertices.size(); ++i) {
            // The same step as the modelview matrix: minus the camera position, then the inverse
            // rotation.
            const Vector l_eye = RotateVectorByQuaternion(l_inverse, l_vertices[i] - m_camera.GetPosition());
            qdv::test::RefVertex& r_vertex = l_triangle[i % 3];
            r_vertex.m_aPosition[0] = l_eye.x / kHalfView;
            r_vertex.m_aPosition[1] = l_eye.y / kHalfView;
            // The orthographic depth. The quad lies at eye z -10, so this is (20 - 21) / 19, about
            // -0.05, well inside the range of -1 to 1.
            r_vertex.m_aPosition[2] = (-2.0f * l_eye.z - (kFar + kNear)) / (kFar - kNear);
            r_vertex.m_aPosition[3] = 1.0f;
            const Vector l_colour = LitColour(l_vertices[i]);
            r_vertex.m_aColour[0] = l_colour.x;
            r_vertex.m_aColour[1] = l_colour.y;
            r_vertex.m_aColour[2] = l_colour.z;
            r_vertex.m_aColour[3] = 1.0f;
            // The three slots of l_triangle are reused, so a triangle is drawn as soon as its
            // third vertex is filled in.
            if (i % 3 == 2) {
                EXPECT_TRUE(l_reference.DrawTriangle(l_triangle[0], l_triangle[1], l_triangle[2]));
            }
        }
        return l_reference.Image();
    }

    // Compares the inside of the quad (its outline may fall either way) and makes sure the light
    // varies there, so that the match says something.
    void ExpectImage(const RgbaImage& a_actual, const char* a_pName)
    {
        const RgbaImage l_expected = ExpectedImage();
        qdv::test::PixelMask l_outside{kSize, kSize, std::vector<uint8_t>(kSize * kSize, 0)};
        int l_nLow = 255;
        int l_nHigh = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // These 12 x 12 pixels reach 0.94 units from the centre of the view, 1.33 at the
                // corners. With the camera's offset of 0.36 that is at most 1.69, less than the
                // quad's half side of 2, so the window stays inside at any rotation.
                const bool l_bInside = x >= 10 && x <= 21 && y >= 10 && y <= 21;
                // A mark of 1 means that a difference at this pixel is forgiven.
                l_outside.m_bits[static_cast<size_t>(y * kSize + x)] = l_bInside ? 0 : 1;
                if (l_bInside) {
                    l_nLow = std::min<int>(l_nLow, l_expected.Get(x, y).m_nR);
                    l_nHigh = std::max<int>(l_nHigh, l_expected.Get(x, y).m_nR);
                }
            }
        }
        // A flat image could match with the falloff or the direction wrong, so red must vary by
        // more than 40 steps inside the window.
        EXPECT_GT(l_nHigh - l_nLow, 40);
        // Allows for small rounding differences between the two rasterizers.
        const qdv::test::ImageCompareOptions l_options{.m_nTolerance = 3, .m_pForgiven = &l_outside};
        const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(l_expected, a_actual, l_options);
        EXPECT_TRUE(l_result.m_bMatch) << a_pName << ": " << l_result.m_sMessage;
    }

    // Declared first, so it is created before the other members and destroyed after them.
    qdv::test::OffscreenGL m_context{kSize, kSize};
    Scene m_scene;
    Camera m_camera;
    Gob m_object;
    // Plain pointers owned by the fixture; TearDown deletes them.
    std::vector<MdlNode*> m_nodes;
    std::vector<std::unique_ptr<PartLight>> m_lights;
};

TEST_F(LitQuadTest, TheFixedFunctionLightsTheManagerLoadsLightAsTheFormulaSays)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const GLfloat l_aNone[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat l_aEmissive[4] = {kEmissive.x, kEmissive.y, kEmissive.z, 1.0f};
    const GLfloat l_aDiffuse[4] = {kDiffuse.x, kDiffuse.y, kDiffuse.z, 1.0f};
    const GLfloat l_aAmbient[4] = {kAmbient.x, kAmbient.y, kAmbient.z, 1.0f};
    // OpenGL's default global ambient light is 0.2, which would add a fifth of the ambient colour
    // that the formula does not contain.
    r_gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, l_aNone);
    r_gl.glMaterialfv(GL_FRONT, GL_EMISSION, l_aEmissive);
    r_gl.glMaterialfv(GL_FRONT, GL_DIFFUSE, l_aDiffuse);
    r_gl.glMaterialfv(GL_FRONT, GL_AMBIENT, l_aAmbient);
    r_gl.glEnable(GL_LIGHTING);
    DrawQuad();
    r_gl.glDisable(GL_LIGHTING);
    ExpectImage(ReadImage(), "fixed function");
}

TEST_F(LitQuadTest, TheStandardProgramWithTheLightingCodeLightsAsTheFormulaSays)
{
    DetectGLExtensions();
    // Fatal, because the calls below need the extension.
    ASSERT_NE(GetGLCapabilityWord() & (1u << kGLCapNVVertexProgram), 0u);
    TrackVertexProgramMatrices();
    VertexProgram l_program(StandardVertexProgram);
    InvalidateVertexPrograms();
    Part l_part(nullptr);
    // Bind is given a part, so its object is set before the call.
    l_part.m_pObject = &m_object;
    ASSERT_EQ(l_program.Bind(&l_part, 1), 1);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Reading the error also clears it, so an error found after drawing belongs to the steps that
    // follow.
    ASSERT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The material colours as mesh drawing loads them (the scene's ambient colour is 0 here).
    r_gl.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, kVPRegEmissive, kEmissive.x, kEmissive.y, kEmissive.z, 1.0f);
    r_gl.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, kVPRegDiffuse, kDiffuse.x, kDiffuse.y, kDiffuse.z, 1.0f);
    r_gl.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, kVPRegAmbient, kAmbient.x, kAmbient.y, kAmbient.z, 1.0f);
    r_gl.glEnable(GL_VERTEX_PROGRAM_NV);
    DrawQuad();
    r_gl.glDisable(GL_VERTEX_PROGRAM_NV);
    EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectImage(ReadImage(), "vertex program");
}

}  // namespace lightmanager_draw_test
