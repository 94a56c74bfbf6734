/*
 * Renders objects made from small text models and checks the outcome in two ways. The
 * ObjectVisibility and ObjectDrawing tests read the GL calls recorded by the fixture: how many
 * matrices are pushed, which fog and colour values are sent, and what is put back afterwards. The
 * ObjectImage tests draw into an offscreen context, draw the same geometry with a reference
 * rasterizer through the same matrices, and compare the pixels. There the GL state and the
 * reference's settings must stay in step, since a change to one side alone makes the pictures
 * differ.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "lumarin/tiledata.h"
#include "math3d/quaternion.h"
#include "partrenderfixture.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"

namespace gobrender_test {

using partrender_test::ColourCall;
using partrender_test::FogColourCalls;
using partrender_test::TriangleGeometry;
using ObjectDrawing = partrender_test::PartRenderTest;

// The data pointer must be a vector of strings that lives as long as the callback can fire. Names
// are kept in order of arrival, so a test can compare the whole list at once.
void RecordEvent(CLumObject*, const char* a_pEvent, void* a_pData)
{
    static_cast<std::vector<std::string>*>(a_pData)->push_back(a_pEvent);
}

// The model has one mesh, named body, directly below a root that bears the model's name. Extra
// lines go in ahead of the geometry and must bring their own line ends, or they would run into the
// next keyword.
std::string OneMesh(const char* a_pModel, const char* a_pExtra = "")
{
    return std::string("node trimesh body\n  parent ") + a_pModel + "\n  bitmap NULL\n" + a_pExtra + TriangleGeometry() +
           "endnode\n";
}

// One call of Render with its expected outcome. Drawing and the event are separate expectations,
// because a visible object rendered with flags 0 draws but stays quiet.
struct VisibilityCase {
    const char* m_pName;
    float m_fAlpha;
    int m_nFlags;
    bool m_bDrawn;
    bool m_bEvent;
};
// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const VisibilityCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// Joins the drawing fixture with the parameter interface that TEST_P needs; it adds nothing of its
// own.
class ObjectVisibility : public partrender_test::PartRenderTest,
                         public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(ObjectVisibility, AnInvisibleObjectDrawsNothingAndSendsNoEvent)
{
    const VisibilityCase& l_case = GetParam();
    std::unique_ptr<Gob> l_object = Make("ghost", OneMesh("ghost"));
    ASSERT_NE(l_object, nullptr);
    std::vector<std::string> l_events;
    l_object->AddEventCallback(&RecordEvent, "propagaterender", &l_events);
    l_object->SetColorShift(1.0f, 1.0f, 1.0f, l_case.m_fAlpha, 0);
    // Drops anything reported before the call under test, so that the list holds the events of
    // Render alone.
    l_events.clear();
    l_object->Render(l_case.m_nFlags);
    // An invisible object must leave no GL call whatever, not even a matrix push, which is
    // stricter than drawing no elements.
    EXPECT_EQ(!m_gl.Calls().empty(), l_case.m_bDrawn) << m_gl.Text();
    EXPECT_EQ(m_gl.CallsOf("glDrawElements").size(), l_case.m_bDrawn ? 1u : 0u);
    EXPECT_EQ(l_events, l_case.m_bEvent ? std::vector<std::string>{"propagaterender"} : std::vector<std::string>{});
}

// Alpha 0 and -0.5 both count as invisible even though flag 1 asks for the event, so the test on
// alpha has to come before the event is sent. The names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectVisibility,
                         ::testing::Values(VisibilityCase{"AlphaZeroPropagating", 0.0f, 1, false, false},
                                           VisibilityCase{"AlphaBelowZero", -0.5f, 1, false, false},
                                           VisibilityCase{"VisibleQuiet", 0.5f, 0, true, false},
                                           VisibilityCase{"VisiblePropagating", 1.0f, 1, true, true}),
                         [](const ::testing::TestParamInfo<VisibilityCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// A part at the identity is drawn under its parent's matrix as it stands. Moving, turning or
// scaling the mesh adds one push and pop to the object's own, making two, and glScalef appears
// just when the scale differs from 1.
TEST_F(ObjectDrawing, OnlyPartsAwayFromTheIdentityPushAMatrix)
{
    std::unique_ptr<Gob> l_object = Make("stack", OneMesh("stack"));
    ASSERT_NE(l_object, nullptr);
    l_object->Render(0);
    // The object's own placement only: the root and the mesh sit at the identity.
    EXPECT_EQ(m_gl.CallsOf("glPushMatrix").size(), 1u);
    EXPECT_EQ(m_gl.CallsOf("glPopMatrix").size(), 1u);
    EXPECT_TRUE(m_gl.CallsOf("glScalef").empty());

    struct Move {
        const char* m_pName;
        Vector m_vPosition;
        Quaternion m_orientation;
        float m_fScale;
    };
    // Each entry sets position, orientation and scale together, so nothing is left over from the
    // entry before. The turned one, with w = 0 and z = 1, is a half turn about z.
    for (const Move& r_move : {Move{"moved", Vector{0.0f, 0.0f, 1.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, 1.0f},
                               Move{"turned", Vector{0.0f, 0.0f, 0.0f}, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f},
                               Move{"scaled", Vector{0.0f, 0.0f, 0.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, 2.0f}}) {
        SCOPED_TRACE(r_move.m_pName);
        PartTriMesh* l_pMesh = Mesh(*l_object, "body");
        l_pMesh->m_position = r_move.m_vPosition;
        l_pMesh->m_orientation = r_move.m_orientation;
        l_pMesh->m_fScale = r_move.m_fScale;
        // The record grows from call to call, so it is emptied before each Render whose calls are
        // counted.
        ClearCalls();
        l_object->Render(0);
        EXPECT_EQ(m_gl.CallsOf("glPushMatrix").size(), 2u);
        EXPECT_EQ(m_gl.CallsOf("glPopMatrix").size(), 2u);
        EXPECT_EQ(m_gl.CallsOf("glScalef").size(), r_move.m_fScale != 1.0f ? 1u : 0u);
    }
}

TEST_F(ObjectDrawing, AFadingObjectSinksIntoAFogWallAndTheScenesFogComesBack)
{
    std::unique_ptr<Gob> l_object = Make("fader", OneMesh("fader"));
    ASSERT_NE(l_object, nullptr);
    Scene l_scene("fadescene");
    l_scene.SetFogColor(Vector{0.8f, 0.4f, 0.2f});
    l_scene.SetFogRange(10.0f, 50.0f);
    l_object->SetScene(&l_scene);
    // The tile and the scene are declared after the object and therefore end before it. That is
    // why the object's tile pointer and its scene are both cleared at the end of the test.
    TileData l_tile;
    l_object->m_pTileData = &l_tile;

    // Collects the calls that touch fog, in order. glEnable and glDisable are shared by many
    // states, so they count just when their first argument is GL_FOG. Colours are checked
    // separately through FogColourCalls.
    auto l_fogCalls = [&]() {
        std::vector<std::string> l_calls;
        for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
            if (r_call.m_sName.rfind("glFog", 0) == 0 ||
                ((r_call.m_sName == "glEnable" || r_call.m_sName == "glDisable") && r_call.m_args[0] == GL_FOG)) {
                l_calls.push_back(r_call.m_sText);
            }
        }
        return l_calls;
    };
    // The scene has a fog colour and range, but its fog is not on and the tile has not begun to
    // fade, so no fog call is expected.
    l_object->Render(0);
    EXPECT_TRUE(l_fogCalls().empty());
    EXPECT_EQ(m_gl.CallsOf("glDrawElements").size(), 1u);

    l_tile.m_fFadeValue = 0.5f;
    ClearCalls();
    l_object->Render(0);
    // The first four calls set up the object's own fog, which starts and ends at the same
    // distance, 5, and so has no gradual stretch. The last four switch it off and put the scene's
    // range of 10 to 50 back.
    const std::vector<std::string> l_expected = {
        "glEnable(2912)",     "glFogf(2914, 0.2)", "glFogf(2915, 5)",  "glFogf(2916, 5)",
        "glDisable(2912)",    "glFogf(2914, 0.1)", "glFogf(2915, 10)", "glFogf(2916, 50)"};
    EXPECT_EQ(l_fogCalls(), l_expected);
    ASSERT_EQ(FogColourCalls().size(), 2u);
    // At a fade value of 0.5 the wall has a quarter of the scene's fog colour: red 0.8 becomes 0.2
    // and blue 0.2 becomes 0.05. The second colour call restores the scene's own.
    EXPECT_FLOAT_EQ(FogColourCalls()[0].m_aColour[0], 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(FogColourCalls()[0].m_aColour[2], 0.2f * 0.25f);
    EXPECT_FLOAT_EQ(FogColourCalls()[1].m_aColour[1], 0.4f);
    EXPECT_EQ(m_gl.CallsOf("glDrawElements").size(), 1u);
    // The engine's remembered fog must match what GL was given back, or later code that relies on
    // it would work from the wall's values.
    EXPECT_EQ(CurrentFogColour(), l_scene.GetFogColor());
    EXPECT_EQ(GetCurrentFog().m_vColor, l_scene.GetFogColor());
    EXPECT_EQ(GetCurrentFog().m_fEnd, 50.0f);

    // With the scene's fog on, the fog stays on after the object.
    l_scene.FogOn();
    ClearCalls();
    l_object->Render(0);
    for (const std::string& r_call : l_fogCalls()) {
        EXPECT_NE(r_call, "glDisable(2912)");
    }
    l_object->m_pTileData = nullptr;
    l_object->SetScene(nullptr);
}

// The mesh lit hangs below the lamp, while after is its sibling and is drawn later. Both inherit
// colour, so the first emission must be the lamp's red and the second white again. If the light
// did not restore the colour when its subtree is done, the second would be red too.
TEST_F(ObjectDrawing, ALightsColourReachesOnlyTheMeshesBelowIt)
{
    std::unique_ptr<Gob> l_object =
        Make("lamps", "node light lamp\n  parent lamps\n  color 1 0 0\n  radius 5\nendnode\n"
                      "node trimesh lit\n  parent lamp\n  bitmap NULL\n  inheritcolor 1\n" +
                          TriangleGeometry() + "endnode\nnode trimesh after\n  parent lamps\n  bitmap NULL\n"
                          "  inheritcolor 1\n" + TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    l_object->Render(0);
    const std::vector<ColourCall> l_emission = MaterialCallsOf(GL_EMISSION);
    ASSERT_EQ(l_emission.size(), 2u);
    EXPECT_EQ((std::array<float, 3>{l_emission[0].m_aColour[0], l_emission[0].m_aColour[1], l_emission[0].m_aColour[2]}),
              (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ((std::array<float, 3>{l_emission[1].m_aColour[0], l_emission[1].m_aColour[1], l_emission[1].m_aColour[2]}),
              (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(GetCurrentLightColour(), (Vector{1.0f, 1.0f, 1.0f}));
}

// Meshes are drawn with glDrawElements, so any glBegin in the record comes from the outline. The
// outline must go away again once the colour is cleared.
TEST_F(ObjectDrawing, TheBoxOutlineIsDrawnWhileABoxColourIsSet)
{
    std::unique_ptr<Gob> l_object = Make("boxed", OneMesh("boxed"));
    ASSERT_NE(l_object, nullptr);
    l_object->Render(0);
    EXPECT_TRUE(m_gl.CallsOf("glBegin").empty());
    l_object->SetBoxColor(Vector{1.0f, 0.5f, 0.0f});
    ClearCalls();
    l_object->Render(0);
    EXPECT_FALSE(m_gl.CallsOf("glBegin").empty());
    const std::vector<qdv::test::GLCall> l_colours = m_gl.CallsOf("glColor3f");
    ASSERT_FALSE(l_colours.empty());
    EXPECT_EQ(l_colours[0].m_sText, "glColor3f(1, 0.5, 0)");
    l_object->ClearBoxColor();
    ClearCalls();
    l_object->Render(0);
    EXPECT_TRUE(m_gl.CallsOf("glBegin").empty());
}

// Drawing through a fixed camera of our own, compared with the reference rasterizer.
class ObjectImage : public partrender_test::PartRenderTest {
protected:
    // The picture is square, which lets the projection use the same factor for x and y.
    static constexpr int kSize = 64;

    void SetUp() override
    {
        PartRenderTest::SetUp();
        // Stops the set-up here when there is no context, since the GL calls below need one.
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        DetectGLExtensions();
        ConnectGLBackends();
        // The projection: 60 degrees of view, near 1, far 20.
        const float l_fF = 1.7320508f;
        const float l_fNear = 1.0f;
        const float l_fFar = 20.0f;
        // Stored column by column, as OpenGL expects. The depth terms come to -21/19 and -40/19: a
        // point at z = -1 gets depth -1 and w 1, and one at z = -20 gets depth 20 and w 20, which
        // are the two ends of the depth range after the division.
        m_aProjection = {l_fF, 0, 0, 0, 0, l_fF, 0, 0, 0, 0, (l_fFar + l_fNear) / (l_fNear - l_fFar), -1,
                         0,    0, 2 * l_fFar * l_fNear / (l_fNear - l_fFar), 0};
        // The eye 4 units back along z, looking down -z.
        m_aView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -4, 1};
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        l_gl.glViewport(0, 0, kSize, kSize);
        // Dithering and lighting would change colours in ways the reference does not imitate.
        // Culling is off because the reference draws every triangle it is given and leaves hidden
        // ones to the depth test.
        l_gl.glDisable(GL_DITHER);
        l_gl.glDisable(GL_LIGHTING);
        l_gl.glDisable(GL_CULL_FACE);
        l_gl.glEnable(GL_DEPTH_TEST);
        l_gl.glDepthFunc(GL_LESS);
        l_gl.glEnable(GL_TEXTURE_2D);
        l_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        l_gl.glClearDepth(1.0);
        l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Texels are multiplied by the current colour, so white lets them through unchanged.
        l_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // The host's frame set-up: positions and normals always come from arrays.
        l_gl.glEnableClientState(GL_VERTEX_ARRAY);
        l_gl.glEnableClientState(GL_NORMAL_ARRAY);
        l_gl.glMatrixMode(GL_PROJECTION);
        l_gl.glLoadMatrixf(m_aProjection.data());
        // Modelview stays the current mode, so the object's matrices are multiplied onto the view
        // loaded here.
        l_gl.glMatrixMode(GL_MODELVIEW);
        l_gl.glLoadMatrixf(m_aView.data());
        // The same black background and depth rule as set for GL above.
        m_reference.Clear(qdv::test::Rgba{0, 0, 0, 255});
        m_reference.SetDepthTest(true, qdv::test::RefDepthFunc::Less);
    }
    void TearDown() override
    {
        // Undoes this class's own set-up before the base's. The context is a member, so it still
        // exists here and ends with the fixture.
        DisconnectGLBackends();
        PartRenderTest::TearDown();
    }

    // Element (row r, column c) sits at c * 4 + r, and the product applies the second matrix
    // first. With the view on the left and a model matrix without z offset on the right, element
    // 14 comes out as -4, the view's distance.
    static std::array<float, 16> Multiply(const std::array<float, 16>& a_a, const std::array<float, 16>& a_b)
    {
        std::array<float, 16> l_result{};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                float l_fSum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    l_fSum += a_a[k * 4 + r] * a_b[c * 4 + k];
                }
                l_result[c * 4 + r] = l_fSum;
            }
        }
        return l_result;
    }
    // The reference vertex of a model-space point drawn by the object at its placement.
    qdv::test::RefVertex Project(const Gob& a_object, const Vector& a_vPoint) const
    {
        // Takes in position and orientation but no scale and no part transforms, so it fits
        // objects at scale 1 whose mesh sits at the identity. The result is left undivided: the
        // origin of an unmoved object gives w = 4, which the rasterizer needs for perspective.
        std::array<float, 16> l_model{};
        RotationTranslationMatrix(a_object.GetPosition(), a_object.GetOrientation(), l_model.data());
        const std::array<float, 16> l_all = Multiply(m_aProjection, Multiply(m_aView, l_model));
        qdv::test::RefVertex l_vertex;
        const float l_aPoint[4] = {a_vPoint.x, a_vPoint.y, a_vPoint.z, 1.0f};
        for (int r = 0; r < 4; ++r) {
            l_vertex.m_aPosition[r] = 0.0f;
            for (int k = 0; k < 4; ++k) {
                l_vertex.m_aPosition[r] += l_all[k * 4 + r] * l_aPoint[k];
            }
        }
        return l_vertex;
    }
    qdv::test::RgbaImage ReadImage() const
    {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        std::vector<uint8_t> l_pixels(kSize * kSize * 4);
        // Rows are to follow each other without padding, as the size of the buffer assumes.
        l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        l_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return qdv::test::RgbaImage::FromBytes(kSize, kSize, l_pixels.data(), l_pixels.size());
    }
    void ExpectReference(const char* a_pName)
    {
        const qdv::test::RgbaImage l_actual = ReadImage();
        int l_nLit = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const qdv::test::Rgba l_pixel = m_reference.Image().Get(x, y);
                // Alpha is left out of the sum, because the background is opaque and would count
                // as lit.
                l_nLit += l_pixel.m_nR + l_pixel.m_nG + l_pixel.m_nB > 0 ? 1 : 0;
            }
        }
        // The picture must show something worth comparing.
        EXPECT_GT(l_nLit, kSize * kSize / 8) << a_pName;
        // Allows small rounding differences in a channel and forgives the pixels in the
        // reference's edge mask, where two rasterizers may decide coverage differently.
        const qdv::test::ImageCompareOptions l_options{.m_nTolerance = 3, .m_pForgiven = &m_reference.EdgeMask()};
        const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(m_reference.Image(), l_actual, l_options);
        EXPECT_TRUE(l_result.m_bMatch) << a_pName << ": " << l_result.m_sMessage;
    }
    // An uncompressed 32-bit TGA, rows bottom first.
    void WriteTGA(const std::string& a_sName, const qdv::test::RgbaImage& a_image)
    {
        // An 18-byte header in which whatever is not set below stays zero. Width and height fill
        // just their low bytes, so images must be under 256 on a side. Pixels follow as blue,
        // green, red, alpha.
        std::string l_bytes(18, '\0');
        l_bytes[2] = 2;
        l_bytes[12] = static_cast<char>(a_image.Width());
        l_bytes[14] = static_cast<char>(a_image.Height());
        l_bytes[16] = 32;
        l_bytes[17] = 8;
        for (int y = 0; y < a_image.Height(); ++y) {
            for (int x = 0; x < a_image.Width(); ++x) {
                const qdv::test::Rgba l_pixel = a_image.Get(x, y);
                l_bytes += static_cast<char>(l_pixel.m_nB);
                l_bytes += static_cast<char>(l_pixel.m_nG);
                l_bytes += static_cast<char>(l_pixel.m_nR);
                l_bytes += static_cast<char>(l_pixel.m_nA);
            }
        }
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".tga", l_bytes));
    }

    qdv::test::OffscreenGL m_context{kSize, kSize};
    qdv::test::RefRasterizer m_reference{kSize, kSize};
    std::array<float, 16> m_aProjection{};
    std::array<float, 16> m_aView{};
};

TEST_F(ObjectImage, ATexturedCubeLooksAsTheReferenceDrawsIt)
{
    // Four by four texels in sixteen colours, sampled without filtering.
    qdv::test::RgbaImage l_texture(4, 4);
    // Red grows with x and green with y, through 40, 100, 160 and 220, so every texel has its own
    // colour and a flipped or swapped axis would show in the comparison.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            l_texture.Set(x, y,
                          qdv::test::Rgba{static_cast<uint8_t>(40 + 60 * x), static_cast<uint8_t>(40 + 60 * y),
                                          static_cast<uint8_t>(x == y ? 230 : 60), 255});
        }
    }
    WriteTGA("cubetex", l_texture);
    ASSERT_TRUE(m_install.WriteFile("cubetex.txi", "mipmap 0\nfilter 0\n"));

    // Six faces of four corners each, every face showing the whole texture.
    struct Face {
        Vector m_aCorners[4];
    };
    const float h = 1.0f;
    const Face l_aFaces[6] = {
        {{{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}},     {{{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}}},
        {{{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}}},     {{{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}},
        {{{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}}},     {{{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}}};
    const float l_aTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // Each face brings its own four corners, 24 in all instead of a shared 8, so that one index
    // serves both position and texture coordinate.
    std::string l_sGeometry = "  verts 24\n";
    for (const Face& r_face : l_aFaces) {
        for (const Vector& r_corner : r_face.m_aCorners) {
            l_sGeometry += "    " + std::to_string(r_corner.x) + " " + std::to_string(r_corner.y) + " " +
                           std::to_string(r_corner.z) + "\n";
        }
    }
    l_sGeometry += "  tverts 24\n";
    for (int f = 0; f < 6; ++f) {
        for (const auto& r_uv : l_aTexCoords) {
            l_sGeometry += "    " + std::to_string(r_uv[0]) + " " + std::to_string(r_uv[1]) + " 0\n";
        }
    }
    l_sGeometry += "  faces 12\n";
    for (int f = 0; f < 6; ++f) {
        const int b = f * 4;
        // Every face gets a group bit of its own, from 1 up to 32. For the second face, b is 4 and
        // the two lines read "4 5 6 2 4 5 6 0" and "4 6 7 2 4 6 7 0".
        const std::string l_sGroup = std::to_string(1 << f);
        l_sGeometry += "    " + std::to_string(b) + " " + std::to_string(b + 1) + " " + std::to_string(b + 2) + " " +
                       l_sGroup + " " + std::to_string(b) + " " + std::to_string(b + 1) + " " +
                       std::to_string(b + 2) + " 0\n";
        l_sGeometry += "    " + std::to_string(b) + " " + std::to_string(b + 2) + " " + std::to_string(b + 3) + " " +
                       l_sGroup + " " + std::to_string(b) + " " + std::to_string(b + 2) + " " +
                       std::to_string(b + 3) + " 0\n";
    }
    std::unique_ptr<Gob> l_object =
        Make("texcube", "node trimesh box\n  parent texcube\n  bitmap cubetex\n" + l_sGeometry + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    // The texture must be in place before Render, or the cube would be drawn without it.
    LoadPendingTextures();
    // Turned so that three faces show.
    const Quaternion l_turn = Quaternion{0.8535534f, 0.3535534f, 0.3535534f, 0.1464466f};
    l_object->SetOrientation(l_turn);
    l_object->SetPosition(0.25f, -0.25f, 0.0f);
    l_object->Render(0);

    m_reference.SetTexture(&l_texture);
    // All six faces go to the reference and its depth test hides the three at the back. Each face
    // is split between corners 0 and 2, as in the model text.
    for (const Face& r_face : l_aFaces) {
        qdv::test::RefVertex l_aCorners[4];
        for (int i = 0; i < 4; ++i) {
            l_aCorners[i] = Project(*l_object, r_face.m_aCorners[i]);
            l_aCorners[i].m_aTexCoord[0] = l_aTexCoords[i][0];
            l_aCorners[i].m_aTexCoord[1] = l_aTexCoords[i][1];
        }
        m_reference.DrawTriangle(l_aCorners[0], l_aCorners[1], l_aCorners[2]);
        m_reference.DrawTriangle(l_aCorners[0], l_aCorners[2], l_aCorners[3]);
    }
    ExpectReference("textured cube");
}

TEST_F(ObjectImage, AVertexColouredModelLooksAsTheReferenceDrawsIt)
{
    std::unique_ptr<Gob> l_object = Make("painted", "node trimesh panel\n  parent painted\n  bitmap NULL\n"
                                                    "  verts 4\n    -1 -1 0\n    1 -1 0\n    1 1 0\n    -1 1 0\n"
                                                    "  faces 2\n    0 1 2 1 0 0 0 0\n    0 2 3 1 0 0 0 0\n"
                                                    "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pPanel = Mesh(*l_object, "panel");
    const MdlNodeTriMesh* l_pNode = l_pPanel->GetTriMeshNode();
    ASSERT_GT(l_pNode->m_nVertexCount, 0);
    // Each vertex coloured by where it lies, as the scene's static lighting would colour it.
    auto l_colourAt = [](const Vector& a_vPoint) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(a_vPoint.x > 0 ? 240 : 30),
                                      static_cast<uint8_t>(a_vPoint.y > 0 ? 200 : 50), 120, 255};
    };
    // Four bytes for each vertex the loaded node really has. The loader's count and order need not
    // match the text, so the loop below colours by stored position instead of by index: (1, -1, 0)
    // gets 240, 50, 120, 255.
    RequestPoolAllocate(1, l_pNode->m_nVertexCount * 4, 0, 0, l_pPanel->m_nVertexColors);
    const auto* l_pPositions = static_cast<const float*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, 8));
    auto* l_pColours = static_cast<uint8_t*>(RequestPoolGetData(l_pPanel->m_nVertexColors, 0));
    for (int i = 0; i < l_pNode->m_nVertexCount; ++i) {
        const std::array<uint8_t, 4> l_colour =
            l_colourAt(Vector{l_pPositions[i * 3], l_pPositions[i * 3 + 1], l_pPositions[i * 3 + 2]});
        std::memcpy(l_pColours + i * 4, l_colour.data(), 4);
    }
    l_pPanel->m_nHasVertexColors = 1;
    // A turn of 30 degrees about y: the right edge moves back to 4.5 units from the eye and the
    // left one comes forward to 3.5, so the colours must be blended with perspective to match.
    l_object->SetOrientation(Quaternion{0.9659258f, 0.0f, 0.2588190f, 0.0f});
    l_object->Render(0);

    const Vector l_aCorners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    qdv::test::RefVertex l_aVertices[4];
    for (int i = 0; i < 4; ++i) {
        l_aVertices[i] = Project(*l_object, l_aCorners[i]);
        const std::array<uint8_t, 4> l_colour = l_colourAt(l_aCorners[i]);
        for (int c = 0; c < 4; ++c) {
            // The reference takes colours from 0 to 1, so byte 240 becomes about 0.941.
            l_aVertices[i].m_aColour[c] = l_colour[c] / 255.0f;
        }
    }
    m_reference.DrawTriangle(l_aVertices[0], l_aVertices[1], l_aVertices[2]);
    m_reference.DrawTriangle(l_aVertices[0], l_aVertices[2], l_aVertices[3]);
    ExpectReference("vertex colours");
}

}  // namespace gobrender_test
