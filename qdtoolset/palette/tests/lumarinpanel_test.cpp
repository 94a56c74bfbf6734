// The engine panel on its own: what it draws of a generated cube under its switches and colours,
// its buffer swaps, its re-entry guard, its scene reset and its refused setters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "qdtoolset/lumarinpanel.h"
#include "testsupport/modelwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Gives each test a cube model on disk and one panel of 96 by 72 pixels. A test that needs the
// cube keeps it in m_pCube, so that TearDown can release it at the right moment. Anything that
// draws starts with REQUIRE_GL.
class LumarinPanelTest : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        // Qt widgets can't be built before the application object exists, and MakePanel builds
        // one.
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        Model* l_pCube = testsupport::MakeCubeModel("lpcube");
        ASSERT_TRUE(m_install.WriteFile("lpcube.mdl",
                                        testsupport::WriteTextModel(l_pCube, testsupport::ModelListForm::kCounted)));
        MaxTree::Delete(l_pCube);
        m_pPanel = MakePanel();
    }
    void TearDown() override
    {
        // The order matters: the cube stands in the panel's scene, so it goes while that scene
        // still exists, and the models go last, when no gob uses them.
        m_pCube.reset();
        m_pPanel.reset();
        // Deletes the first entry until the registry is empty, which relies on each deletion
        // taking the model out of the list. Counting an index upwards would skip entries as the
        // list shrinks.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ToolsetFixture::TearDown();
    }
    static std::unique_ptr<TLumarinPanel> MakePanel()
    {
        auto l_pPanel = std::make_unique<TLumarinPanel>(nullptr, 96, 72);
        // 0.4 of 255 is 102, the grey that CountNonBackground and the pixel checks compare with.
        l_pPanel->BGRed = l_pPanel->BGGreen = l_pPanel->BGBlue = 0.4f;
        return l_pPanel;
    }
    // The cube centred on the origin, the camera on the -y side looking at it.
    std::unique_ptr<Gob> AddCube(TLumarinPanel& r_panel, float a_fDistance = 4.0f)
    {
        // Null when the model can't be made. The tests assert on the result before they render.
        std::unique_ptr<Gob> l_pCube(NewGob("lpcube", nullptr, nullptr));
        if (l_pCube == nullptr) {
            return l_pCube;
        }
        l_pCube->SetPosition(-0.5f, -0.5f, -0.5f);
        l_pCube->SetScene(r_panel.GetScene());
        r_panel.GetCamera()->SetPosition(0.0f, -a_fDistance, 0.0f);
        // The camera looks down its -z: a quarter turn about x makes that +y.
        const float l_fHalf = static_cast<float>(M_PI / 4.0);
        r_panel.GetCamera()->SetOrientation(Quaternion{std::cos(l_fHalf), std::sin(l_fHalf), 0.0f, 0.0f});
        return l_pCube;
    }
    // Counts the pixels that differ from the grey of MakePanel. A channel from 99 to 105 still
    // passes as background, and one channel outside that range is enough to count the pixel. The
    // result means nothing for a panel with another background.
    static int CountNonBackground(const QImage& a_image)
    {
        int l_nCount = 0;
        for (int y = 0; y < a_image.height(); ++y) {
            for (int x = 0; x < a_image.width(); ++x) {
                const QColor l_colour = a_image.pixelColor(x, y);
                if (std::abs(l_colour.red() - 102) > 3 || std::abs(l_colour.green() - 102) > 3 ||
                    std::abs(l_colour.blue() - 102) > 3) {
                    ++l_nCount;
                }
            }
        }
        return l_nCount;
    }
    // Renders one frame and returns the image the panel shows. With AutoSwapBuffers off that is
    // still the frame of the last swap, not the one just rendered.
    QImage Render(TLumarinPanel& r_panel)
    {
        r_panel.LumarinAnimate(0.1f);
        return r_panel.GetImage();
    }

    std::unique_ptr<TLumarinPanel> m_pPanel;
    std::unique_ptr<Gob> m_pCube;
};

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper and the test would run on.
#define REQUIRE_GL()                                                   \
    if (!m_pPanel->IsReady()) {                                        \
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();         \
    }

TEST_F(LumarinPanelTest, RendersTheCubeUnderItsFillCullAndBackgroundSwitches)
{
    REQUIRE_GL();
    m_pCube = AddCube(*m_pPanel);
    ASSERT_NE(m_pCube, nullptr);
    const QImage l_filled = Render(*m_pPanel);
    const int l_nFilled = CountNonBackground(l_filled);
    // The picture has 96 * 72 = 6912 pixels, so 200 is a low floor that only shows the cube is
    // there.
    EXPECT_GT(l_nFilled, 200);
    // The widget shows the rendered target.
    EXPECT_EQ(m_pPanel->grab().toImage().pixelColor(48, 36), l_filled.pixelColor(48, 36));

    m_pPanel->EnableFill = false;
    const int l_nLines = CountNonBackground(Render(*m_pPanel));
    EXPECT_GT(l_nLines, 0);
    // Edges alone cover far fewer pixels than filled faces. More than half would mean the switch
    // was ignored.
    EXPECT_LT(l_nLines, l_nFilled / 2);
    m_pPanel->EnableFill = true;

    // From inside the cube every face turns its back: culled they are gone, unculled they show.
    m_pPanel->GetCamera()->SetPosition(0.0f, 0.0f, 0.0f);
    // The camera stands at the origin, which is the cube's centre.
    EXPECT_EQ(CountNonBackground(Render(*m_pPanel)), 0);
    m_pPanel->EnableCull = false;
    EXPECT_GT(CountNonBackground(Render(*m_pPanel)), 96 * 72 / 2);

    // The background is read at every render.
    m_pPanel->GetCamera()->SetPosition(0.0f, -4.0f, 0.0f);
    m_pPanel->BGRed = 1.0f;
    m_pPanel->BGBlue = 0.0f;
    // Green was left at 0.4, hence 102. The corner pixel is background, since the cube seen from 4
    // units away doesn't reach it.
    EXPECT_EQ(Render(*m_pPanel).pixelColor(0, 0), QColor(255, 102, 0));
}

TEST_F(LumarinPanelTest, LightColoursReachTheEngineOnlyThroughSetDefaultLight)
{
    REQUIRE_GL();
    m_pCube = AddCube(*m_pPanel);
    ASSERT_NE(m_pCube, nullptr);
    const QImage l_before = Render(*m_pPanel);
    m_pPanel->DefaultLightRed = 0.0f;
    m_pPanel->DefaultAmbientRed = 0.0f;
    // The fields alone change nothing: the engine keeps its old light until SetDefaultLight hands
    // the new values over.
    EXPECT_EQ(Render(*m_pPanel), l_before);
    m_pPanel->SetDefaultLight(true);
    const QImage l_after = Render(*m_pPanel);
    EXPECT_NE(l_after, l_before);
    // Red is gone from both the light and the ambient colour, so the cube at the centre pixel must
    // lose red.
    EXPECT_LT(l_after.pixelColor(48, 36).red(), l_before.pixelColor(48, 36).red());
    EXPECT_TRUE(m_pPanel->EnableDefaultLighting);
}

TEST_F(LumarinPanelTest, WithoutAutoSwapTheWidgetChangesOnlyAtSwapBuffers)
{
    REQUIRE_GL();
    Render(*m_pPanel);
    m_pPanel->AutoSwapBuffers = false;
    m_pPanel->BGRed = 1.0f;
    // The red frame has been rendered but not swapped, so the image is still the grey one from the
    // first render.
    EXPECT_EQ(Render(*m_pPanel).pixelColor(0, 0), QColor(102, 102, 102));
    // Shows the waiting frame without rendering again.
    m_pPanel->SwapBuffers();
    EXPECT_EQ(m_pPanel->GetImage().pixelColor(0, 0), QColor(255, 102, 102));
}

TEST_F(LumarinPanelTest, ZeroSizeClientKeepsTheLastViewport)
{
    REQUIRE_GL();
    Render(*m_pPanel);
    EXPECT_EQ(m_pPanel->GetCamera()->GetViewportHeight(), 72);
    m_pPanel->resize(96, 0);
    // A client without height has no usable viewport, so the render leaves the camera at 72. The
    // next real size, 50, is taken up as usual.
    m_pPanel->LumarinAnimate(0.1f);
    EXPECT_EQ(m_pPanel->GetCamera()->GetViewportHeight(), 72);
    m_pPanel->resize(96, 50);
    m_pPanel->LumarinAnimate(0.1f);
    EXPECT_EQ(m_pPanel->GetCamera()->GetViewportHeight(), 50);
}

TEST_F(LumarinPanelTest, AnimateReachedDuringARenderReturnsAtOnce)
{
    REQUIRE_GL();
    // The swap at the end of a render hands the frame over; a handler there that animates again
    // would, without the guard, render and swap once more, and so on without end.
    int l_nFrames = 0;
    TLumarinPanel* l_pPanel = m_pPanel.get();
    m_pPanel->GetWindow()->SetFrameCallback([&l_nFrames, l_pPanel] {
        ++l_nFrames;
        l_pPanel->LumarinAnimate(0.1f);
    });
    m_pPanel->LumarinAnimate(0.1f);
    // One frame shows that the nested call came back before its own swap. The second call below
    // shows that the guard is released afterwards, or the count would stay at 1.
    EXPECT_EQ(l_nFrames, 1);
    m_pPanel->LumarinAnimate(0.1f);
    EXPECT_EQ(l_nFrames, 2);
}

TEST_F(LumarinPanelTest, DestroyingOneOfTwoPanelsLeavesTheOtherDrawing)
{
    REQUIRE_GL();
    m_pCube = AddCube(*m_pPanel);
    ASSERT_NE(m_pCube, nullptr);
    const int l_nBefore = CountNonBackground(Render(*m_pPanel));
    {
        // The second panel lives only in this block, so its destruction falls between the two
        // renders of the first.
        auto l_pSecond = MakePanel();
        ASSERT_TRUE(l_pSecond->IsReady());
        l_pSecond->BGGreen = 1.0f;
        // The cube is in the first panel's scene, and the second has its own background.
        EXPECT_EQ(Render(*l_pSecond).pixelColor(0, 0), QColor(102, 255, 102));
    }
    m_pPanel->BGRed = 0.4f;
    const QImage l_after = Render(*m_pPanel);
    // The same count as before means the first panel kept its cube, its model and its drawing
    // context.
    EXPECT_EQ(CountNonBackground(l_after), l_nBefore);
    EXPECT_EQ(l_after.pixelColor(0, 0), QColor(102, 102, 102));
}

TEST_F(LumarinPanelTest, ResetSceneLeavesTheCameraAtTheOriginOnTheNewEmptyScene)
{
    REQUIRE_GL();
    m_pCube = AddCube(*m_pPanel);
    ASSERT_NE(m_pCube, nullptr);
    // The cube leaves the scene and is destroyed first, so no gob is left behind in the scene that
    // ResetScene replaces.
    m_pCube->SetScene(nullptr);
    m_pCube.reset();
    // Moved off the origin, so that the zeros below can only come from the reset.
    m_pPanel->GetCamera()->SetPosition(3.0f, 2.0f, 1.0f);
    m_pPanel->ResetScene();
    Scene* l_pNew = m_pPanel->GetScene();
    ASSERT_NE(l_pNew, nullptr);
    EXPECT_NE(l_pNew->GetPartitionRoot(), nullptr);
    Camera* l_pCamera = m_pPanel->GetCamera();
    EXPECT_EQ(l_pCamera->GetScene(), l_pNew);
    const Vector l_vPosition = l_pCamera->GetPosition();
    EXPECT_EQ(l_vPosition.x, 0.0f);
    EXPECT_EQ(l_vPosition.y, 0.0f);
    EXPECT_EQ(l_vPosition.z, 0.0f);
    const Quaternion l_q = l_pCamera->GetOrientation();
    // w = 0 and y = 1 is a half turn about y: the camera, which looks down its own -z, now looks
    // along +z.
    EXPECT_EQ(l_q.w, 0.0f);
    EXPECT_EQ(l_q.x, 0.0f);
    EXPECT_EQ(l_q.y, 1.0f);
    EXPECT_EQ(l_q.z, 0.0f);
    EXPECT_EQ(CountNonBackground(Render(*m_pPanel)), 0);
}

TEST_F(LumarinPanelTest, RefusedSettersChangeNothingAndSaySo)
{
    // Has to exist before the setters run, since it collects the prompts they raise. Nothing is
    // rendered here, so the test needs no GL.
    qdv::test::ScriptedPrompter l_prompter;
    Scene* l_pScene = m_pPanel->GetScene();
    Camera* l_pCamera = m_pPanel->GetCamera();
    m_pPanel->SetLumarin(nullptr);
    m_pPanel->SetScene(nullptr);
    m_pPanel->SetCamera(nullptr);
    EXPECT_EQ(m_pPanel->GetScene(), l_pScene);
    EXPECT_EQ(m_pPanel->GetCamera(), l_pCamera);
    // Stops the test here when a prompt is missing, because the loop below indexes three of them.
    // They are matched in the order of the calls.
    ASSERT_EQ(l_prompter.Prompts().size(), 3u);
    const char* const l_aNames[] = {"Lumarin", "Scene", "Camera"};
    for (size_t i = 0; i < 3; ++i) {
        const qdv::test::PromptRecord& l_prompt = l_prompter.Prompts()[i];
        EXPECT_EQ(l_prompt.sCaption, QStringLiteral("LumarinPanelError"));
        EXPECT_EQ(l_prompt.icon, qdv::forms::Icon::kError);
        EXPECT_EQ(l_prompt.sText, QStringLiteral("Application tried to reset LumarinPanel->%1\nThis is not currently allowed.")
                                      .arg(QLatin1String(l_aNames[i])));
    }
}

}  // namespace
