// Objects of a flat scene drawn grouped by texture: the order keeps every pair that may share a
// pixel in list order and moves the rest together by texture; the area given to a mesh or a text
// holds every pixel it draws; and a scene of overlapping, half transparent panels and texts draws
// the same picture grouped as drawn one object after the other.
#include "lumarin/drawgrouping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "platform/gldispatch.h"
#include "testsupport/fontwriter.h"
#include "testsupport/offscreengl.h"

namespace drawgrouping_test {

// ---- the order ----

DrawArea Area(uint32_t a_nTexture, int32_t a_nFirstColumn, int32_t a_nLastColumn)
{
    DrawArea l_area;
    l_area.m_bKnown = true;
    l_area.m_nTexture = a_nTexture;
    l_area.m_nFirstColumn = a_nFirstColumn;
    l_area.m_nLastColumn = a_nLastColumn;
    l_area.m_nFirstRow = 0;
    l_area.m_nLastRow = 9;
    return l_area;
}

DrawArea Unknown(uint32_t a_nTexture)
{
    DrawArea l_area = Area(a_nTexture, 0, -1);
    l_area.m_bKnown = false;
    return l_area;
}

struct OrderCase {
    const char* m_pName;
    std::vector<DrawArea> m_areas;
    size_t m_nFixed;
    std::vector<int32_t> m_expected;
};

void PrintTo(const OrderCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class DrawOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrder, KeepsWhatMayShareAPixelInListOrderAndGroupsTheRestByTexture)
{
    const OrderCase& r_case = GetParam();
    std::vector<int32_t> l_order{99};
    OrderDrawsByTexture(r_case.m_areas, r_case.m_nFixed, l_order);
    EXPECT_EQ(l_order, r_case.m_expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(
        OrderCase{"ApartObjectsComeTogetherByTexture",
                  {Area(1, 0, 9), Area(2, 20, 29), Area(1, 40, 49), Area(2, 60, 69)},
                  0,
                  {0, 2, 1, 3}},
        OrderCase{"AnObjectSharingPixelsWithAnEarlierOneWaitsForIt",
                  {Area(1, 0, 9), Area(2, 5, 14), Area(1, 14, 19), Area(1, 30, 39)},
                  0,
                  {0, 3, 1, 2}},
        OrderCase{"NeighbouringPixelColumnsDoNotOverlap",
                  {Area(1, 0, 9), Area(2, 10, 19), Area(1, 20, 29)},
                  0,
                  {0, 2, 1}},
        OrderCase{"NothingPassesAnUnknownAreaNorDoesItPassAnything",
                  {Area(1, 0, 9), Area(2, 20, 29), Unknown(1), Area(1, 40, 49), Area(2, 60, 69)},
                  0,
                  {0, 1, 2, 3, 4}},
        OrderCase{"TheFixedOnesKeepTheirPlaceAndTheRestFollowTheLastTexture",
                  {Area(1, 0, 9), Area(2, 20, 29), Area(1, 40, 49), Area(2, 60, 69)},
                  2,
                  {0, 1, 3, 2}},
        OrderCase{"AnObjectThatDrawsNoPixelPassesEverything",
                  {Area(1, 0, 9), Area(2, 0, 9), Area(1, 5, -1)},
                  0,
                  {0, 2, 1}},
        OrderCase{"NoObjects", {}, 3, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- areas and pictures ----

constexpr int kWidth = 160;
constexpr int kHeight = 120;

std::string Num(float a_f)
{
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), "%.7g", static_cast<double>(a_f));
    return l_aText;
}

// A 2 x 2 texture of one colour as an uncompressed 32-bit TGA.
std::string TgaOfOneColour(uint8_t a_nR, uint8_t a_nG, uint8_t a_nB, uint8_t a_nA)
{
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[12] = 2;
    l_bytes[14] = 2;
    l_bytes[16] = 32;
    l_bytes[17] = 8;
    for (int i = 0; i < 4; ++i) {
        l_bytes += static_cast<char>(a_nB);
        l_bytes += static_cast<char>(a_nG);
        l_bytes += static_cast<char>(a_nR);
        l_bytes += static_cast<char>(a_nA);
    }
    return l_bytes;
}

// A model of one rectangle a_fWidth x a_fHeight about its mesh node, which sits at a_vOffset
// from the model's root.
std::string PanelModel(const std::string& a_sName, const std::string& a_sTexture, float a_fWidth, float a_fHeight,
                       const Vector& a_vOffset)
{
    const float w = a_fWidth * 0.5f;
    const float h = a_fHeight * 0.5f;
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh body\n parent " + a_sName + "\n position " + Num(a_vOffset.x) +
           " " + Num(a_vOffset.y) + " " + Num(a_vOffset.z) + "\n bitmap " + a_sTexture + "\n verts 4\n  " + Num(-w) +
           " " + Num(-h) + " 0\n  " + Num(w) + " " + Num(-h) + " 0\n  " + Num(w) + " " + Num(h) + " 0\n  " +
           Num(-w) + " " + Num(h) + " 0\n tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n faces 2\n" +
           "  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\nendnode\nendmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

qdv::test::GeneratedFont TextFont()
{
    qdv::test::GeneratedFont l_font;
    l_font.m_nWidth = 128;
    l_font.m_nHeight = 16;
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 1.28f;
    l_font.m_fSpacingR = 0.01f;
    const char* l_pLetters = "abcdehlorw";
    for (int i = 0; l_pLetters[i] != '\0'; ++i) {
        l_font.m_glyphs.push_back({static_cast<uint8_t>(l_pLetters[i]), 10 * i, 0, 10, 16});
    }
    l_font.m_glyphs.push_back({' ', 100, 0, 4, 16});
    l_font.m_glyphs.push_back({'\n', 0, 0, 0, 16});
    return l_font;
}

Quaternion AboutZ(float a_fDegrees)
{
    const float l_fHalf = a_fDegrees * 3.14159265f / 360.0f;
    return Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
}

// The smallest pixel range round what a picture shows off the clear colour.
struct Shown {
    int32_t m_nFirstColumn = kWidth;
    int32_t m_nLastColumn = -1;
    int32_t m_nFirstRow = kHeight;
    int32_t m_nLastRow = -1;
};

class DrawGrouping : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        // Two half transparent colours, so that the order of two panels shows where they overlap.
        ASSERT_TRUE(m_install.WriteFile("redtex.tga", TgaOfOneColour(220, 40, 30, 128)));
        ASSERT_TRUE(m_install.WriteFile("bluetex.tga", TgaOfOneColour(30, 60, 230, 160)));
        for (const char* l_pTexture : {"redtex", "bluetex"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pTexture) + ".txi", "mipmap 0\nfilter 0\n"));
        }
        ASSERT_TRUE(m_install.WriteFile("redpanel.mdl", PanelModel("redpanel", "redtex", 0.3f, 0.2f, {0.05f, 0.02f, 0.0f})));
        ASSERT_TRUE(m_install.WriteFile("bluepanel.mdl", PanelModel("bluepanel", "bluetex", 0.25f, 0.25f, {0.0f, 0.0f, 0.0f})));
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_install, "font_text", TextFont()));
        m_camera.SetFieldOfView(0.0f);
        m_camera.SetNearFar(0.5f, 20.0f);
        m_camera.SetPosition(0.0f, 0.0f, 5.0f);
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        for (const auto& r_pObject : m_objects) {
            r_pObject->SetScene(nullptr);
        }
        m_objects.clear();
        m_scenes.clear();
        DeleteAllFonts();
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
        GobTest::TearDown();
    }

    Gob& Panel(const char* a_pModel, const Vector& a_vAt, float a_fScale = 1.0f, float a_fTurn = 0.0f)
    {
        m_objects.emplace_back(NewGob(a_pModel, nullptr, nullptr));
        Gob& r_panel = *m_objects.back();
        r_panel.SetPosition(a_vAt.x, a_vAt.y, a_vAt.z);
        r_panel.SetScale(a_fScale, 1);
        r_panel.SetOrientation(AboutZ(a_fTurn));
        LoadPendingTextures();
        return r_panel;
    }
    StringGob& Text(const char* a_pText, const Vector& a_vAt, float a_fWidth, float a_fAlignment)
    {
        auto l_pText = std::make_unique<StringGob>(-1);
        EXPECT_GE(l_pText->SetFont("font_text"), 0);
        l_pText->SetWidth(a_fWidth);
        l_pText->SetHorizontalAlignment(a_fAlignment);
        l_pText->SetText(a_pText);
        l_pText->SetPosition(a_vAt.x, a_vAt.y, a_vAt.z);
        StringGob& r_text = *l_pText;
        m_objects.push_back(std::move(l_pText));
        LoadPendingTextures();
        return r_text;
    }
    Scene& NewScene()
    {
        m_scenes.push_back(std::make_unique<Scene>(("flat" + std::to_string(m_scenes.size())).c_str()));
        return *m_scenes.back();
    }

    // The scenes drawn one after the other through the camera over one clear, the current colour
    // (the meshes' emission until a text sets it) a_fGrey at the start.
    std::vector<uint8_t> Picture(const std::vector<Scene*>& a_scenes, float a_fGrey = 1.0f)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kWidth, kHeight);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glColor4f(a_fGrey, a_fGrey, a_fGrey, 1.0f);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (Scene* l_pScene : a_scenes) {
            m_camera.SetScene(l_pScene);
            m_camera.Render();
        }
        m_camera.SetScene(nullptr);
        r_gl.glFinish();
        EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return m_context.ReadPixels();
    }
    static Shown ShownPixels(const std::vector<uint8_t>& a_pixels)
    {
        Shown l_shown;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t l_nAt = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
                if (a_pixels[l_nAt] == 0 && a_pixels[l_nAt + 1] == 0 && a_pixels[l_nAt + 2] == 0) {
                    continue;
                }
                // The rows come top first; the areas count them from the bottom, as GL does.
                const int l_nRow = kHeight - 1 - y;
                l_shown.m_nFirstColumn = std::min(l_shown.m_nFirstColumn, x);
                l_shown.m_nLastColumn = std::max(l_shown.m_nLastColumn, x);
                l_shown.m_nFirstRow = std::min(l_shown.m_nFirstRow, l_nRow);
                l_shown.m_nLastRow = std::max(l_shown.m_nLastRow, l_nRow);
            }
        }
        return l_shown;
    }
    // The objects in one scene draw what they draw each in a scene of its own, in list order.
    void ExpectThePictureOfListOrder(const std::vector<Gob*>& a_list, float a_fGrey)
    {
        Scene& r_together = NewScene();
        for (Gob* l_pObject : a_list) {
            l_pObject->SetScene(&r_together);
        }
        const std::vector<uint8_t> l_grouped = Picture({&r_together}, a_fGrey);
        for (Gob* l_pObject : a_list) {
            l_pObject->SetScene(nullptr);
        }
        std::vector<Scene*> l_one;
        for (Gob* l_pObject : a_list) {
            Scene& r_alone = NewScene();
            l_pObject->SetScene(&r_alone);
            l_one.push_back(&r_alone);
        }
        const std::vector<uint8_t> l_inOrder = Picture(l_one, a_fGrey);
        for (Gob* l_pObject : a_list) {
            l_pObject->SetScene(nullptr);
        }
        ASSERT_EQ(l_grouped.size(), l_inOrder.size());
        int l_nDiffering = 0;
        for (size_t i = 0; i < l_grouped.size(); i += 4) {
            l_nDiffering += std::equal(l_grouped.begin() + static_cast<std::ptrdiff_t>(i),
                                       l_grouped.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                       l_inOrder.begin() + static_cast<std::ptrdiff_t>(i))
                                ? 0
                                : 1;
        }
        EXPECT_EQ(l_nDiffering, 0);
        EXPECT_GT(ShownPixels(l_grouped).m_nLastColumn, 0);
    }
    OrthographicView View() const
    {
        OrthographicView l_view;
        l_view.m_vPosition = m_camera.GetPosition();
        l_view.m_qOrientation = m_camera.GetOrientation();
        l_view.m_fPixelsPerUnit = 100.0f;
        return l_view;
    }

    qdv::test::OffscreenGL m_context{kWidth, kHeight};
    Camera m_camera{"flateye"};
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::vector<std::unique_ptr<Gob>> m_objects;
};

// Each object alone: the pixels it shows lie inside its area, and for a panel the area is no more
// than the pixels it may touch (a pixel and the slack beyond its edges).
TEST_F(DrawGrouping, AnObjectsAreaHoldsEveryPixelItShows)
{
    Gob& r_turned = Panel("redpanel", {0.5f, 0.45f, 0.0f}, 1.5f, 30.0f);
    Gob& r_plain = Panel("bluepanel", {1.1f, 0.8f, 0.0f});
    StringGob& r_right = Text("hello world\nold", {0.2f, 1.1f, 0.0f}, 0.9f, 1.0f);
    StringGob& r_centred = Text("whole", {0.8f, 0.3f, 0.0f}, 0.0f, 0.5f);
    ASSERT_GE(r_right.GetLineCount(), 2);
    for (Gob* l_pObject : {&r_turned, &r_plain, static_cast<Gob*>(&r_right), static_cast<Gob*>(&r_centred)}) {
        SCOPED_TRACE(l_pObject->GetName());
        Scene& r_scene = NewScene();
        l_pObject->SetScene(&r_scene);
        const Shown l_shown = ShownPixels(Picture({&r_scene}));
        l_pObject->SetScene(nullptr);
        const DrawArea l_area = ObjectDrawArea(*l_pObject, View());
        ASSERT_TRUE(l_area.m_bKnown);
        ASSERT_LE(l_shown.m_nFirstColumn, l_shown.m_nLastColumn) << "nothing shown";
        EXPECT_LE(l_area.m_nFirstColumn, l_shown.m_nFirstColumn);
        EXPECT_GE(l_area.m_nLastColumn, l_shown.m_nLastColumn);
        EXPECT_LE(l_area.m_nFirstRow, l_shown.m_nFirstRow);
        EXPECT_GE(l_area.m_nLastRow, l_shown.m_nLastRow);
        if (l_pObject->AsStringGob() == nullptr) {
            EXPECT_GE(l_area.m_nFirstColumn, l_shown.m_nFirstColumn - 1);
            EXPECT_LE(l_area.m_nLastColumn, l_shown.m_nLastColumn + 1);
            EXPECT_GE(l_area.m_nFirstRow, l_shown.m_nFirstRow - 1);
            EXPECT_LE(l_area.m_nLastRow, l_shown.m_nLastRow + 1);
        }
    }
}

TEST_F(DrawGrouping, ACursorOrAnOutlineLeavesTheAreaUnknown)
{
    StringGob& r_text = Text("hello", {0.2f, 1.1f, 0.0f}, 0.0f, 0.0f);
    EXPECT_TRUE(ObjectDrawArea(r_text, View()).m_bKnown);
    r_text.ShowCursor(1);
    EXPECT_FALSE(ObjectDrawArea(r_text, View()).m_bKnown);
    Gob& r_panel = Panel("redpanel", {0.5f, 0.5f, 0.0f});
    EXPECT_TRUE(ObjectDrawArea(r_panel, View()).m_bKnown);
    r_panel.SetBoxColor(Vector{1.0f, 1.0f, 0.0f});
    EXPECT_FALSE(ObjectDrawArea(r_panel, View()).m_bKnown);
    EXPECT_FALSE(ObjectDrawArea(m_camera, View()).m_bKnown);
}

// A label, then red and blue panels in a row, each half over the next, panels apart from the
// rest and a label over the row: grouped, the panels apart come forward between the others, and
// the picture is the one that drawing every object in a scene of its own, in list order, gives.
TEST_F(DrawGrouping, AGroupedSceneDrawsThePictureOfListOrder)
{
    std::vector<Gob*> l_list;
    l_list.push_back(&Text("hello", {0.05f, 1.15f, 0.0f}, 0.0f, 0.0f));
    l_list.push_back(&Panel("redpanel", {0.3f, 0.4f, 0.0f}));
    l_list.push_back(&Panel("bluepanel", {0.5f, 0.45f, 0.0f}));
    l_list.push_back(&Panel("redpanel", {0.7f, 0.4f, 0.0f}, 1.2f, 15.0f));
    l_list.push_back(&Panel("bluepanel", {1.3f, 0.9f, 0.0f}));
    l_list.push_back(&Panel("redpanel", {1.3f, 0.3f, 0.0f}));
    l_list.push_back(&Text("world", {0.3f, 0.6f, 0.0f}, 0.5f, 0.5f));

    std::vector<DrawArea> l_areas;
    for (Gob* l_pObject : l_list) {
        l_areas.push_back(ObjectDrawArea(*l_pObject, View()));
    }
    std::vector<int32_t> l_order;
    // The first text is the first object: only it keeps its place.
    OrderDrawsByTexture(l_areas, 1, l_order);
    std::vector<int32_t> l_listOrder(l_list.size());
    std::iota(l_listOrder.begin(), l_listOrder.end(), 0);
    ASSERT_NE(l_order, l_listOrder) << "the scene gives the grouping nothing to move";
    ExpectThePictureOfListOrder(l_list, 1.0f);
}

// Panels before the first text are lit with the colour the frame starts with, those after it with
// the text's white: a red panel after the text stays after it, though the red one before it is the
// texture drawn last.
TEST_F(DrawGrouping, ThePanelsBeforeTheFirstTextKeepTheColourTheyAreLitWith)
{
    std::vector<Gob*> l_list;
    l_list.push_back(&Panel("redpanel", {0.3f, 0.3f, 0.0f}));
    l_list.push_back(&Text("hello", {0.05f, 1.15f, 0.0f}, 0.0f, 0.0f));
    l_list.push_back(&Panel("bluepanel", {0.8f, 0.3f, 0.0f}));
    l_list.push_back(&Panel("redpanel", {1.3f, 0.3f, 0.0f}));
    ExpectThePictureOfListOrder(l_list, 0.3f);
}

}  // namespace drawgrouping_test
