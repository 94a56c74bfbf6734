/*
 * Checks the toolset's OpenGL panels by drawing into them and reading pixels back through grab()
 * and GetImage(). The first fixture uses plain panels for separate targets, resizing and text. The
 * second writes a generated cube into the installation, loads it by name into the scene of a
 * Lumarin panel and lets an event handler place the camera. The tests need a working GL context
 * and skip themselves when the panel is not ready.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <memory>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/panelhandlers.h"
#include "testsupport/modelwriter.h"
#include "grabforlooking.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Paints the panel's target in one colour and shows it.
void ClearTo(TOpenGLPanel& r_panel, float a_fRed, float a_fGreen, float a_fBlue)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // The viewport belongs to the context and not to a panel, so one left behind by a panel of
    // another size could still be set here.
    l_gl.glViewport(0, 0, r_panel.width(), r_panel.height());
    l_gl.glClearColor(a_fRed, a_fGreen, a_fBlue, 1.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r_panel.SwapBuffers();
}

// Qt needs the application object before the first widget is made; these tests use no installed
// files.
class EngineInWidget : public ::testing::Test {
protected:
    void SetUp() override { qdv::test::EnsureToolsetApplication(); }
};

TEST_F(EngineInWidget, TwoPanelsDrawIntoTheirOwnTargetsInTheOneContext)
{
    TOpenGLPanel l_first(nullptr, 40, 30);
    if (!l_first.IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    TOpenGLPanel l_second(nullptr, 24, 16);
    ASSERT_TRUE(l_second.IsReady());
    EXPECT_NE(l_first.GetWindow()->GetFramebuffer(), l_second.GetWindow()->GetFramebuffer());
    int l_nInits = 0;
    // Set after the constructor and the IsReady check, and still called: OnInit waits for the
    // first paint. l_first is grabbed twice below and the count has to stay at 1.
    l_first.OnInit = [&l_nInits](TOpenGLPanel&) { ++l_nInits; };
    l_first.OnPaint = [](TOpenGLPanel& r_panel) { ClearTo(r_panel, 1.0f, 0.0f, 0.0f); };
    l_second.OnPaint = [](TOpenGLPanel& r_panel) { ClearTo(r_panel, 0.0f, 0.0f, 1.0f); };

    const QImage l_firstGrab = l_first.grab().toImage();
    const QImage l_secondGrab = l_second.grab().toImage();
    l_first.grab();
    EXPECT_EQ(l_nInits, 1);
    ASSERT_EQ(l_first.GetImage().size(), QSize(40, 30));
    ASSERT_EQ(l_second.GetImage().size(), QSize(24, 16));
    EXPECT_EQ(l_firstGrab.pixelColor(20, 15), QColor(255, 0, 0));
    EXPECT_EQ(l_secondGrab.pixelColor(12, 8), QColor(0, 0, 255));
    // Painting the second left the first one's target alone.
    EXPECT_EQ(l_first.GetImage().pixelColor(0, 0), QColor(255, 0, 0));

    l_first.resize(64, 48);
    const QImage l_resized = l_first.grab().toImage();
    EXPECT_EQ(l_first.GetImage().size(), QSize(64, 48));
    // (63, 47) is the last pixel of the new size and lies outside the old 40 by 30, so it is red
    // only if the target grew with the widget.
    EXPECT_EQ(l_resized.pixelColor(63, 47), QColor(255, 0, 0));
}

TEST_F(EngineInWidget, TextIsDrawnAtTheRasterPositionWithThePanelsFont)
{
    TOpenGLPanel l_panel(nullptr, 64, 24);
    if (!l_panel.IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    l_panel.OnPaint = [](TOpenGLPanel& r_panel) {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        l_gl.glViewport(0, 0, r_panel.width(), r_panel.height());
        l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        l_gl.glClear(GL_COLOR_BUFFER_BIT);
        l_gl.glMatrixMode(GL_PROJECTION);
        l_gl.glLoadIdentity();
        // One unit per pixel with the origin at the bottom left, so the raster position below is
        // given in pixels.
        l_gl.glOrtho(0.0, r_panel.width(), 0.0, r_panel.height(), -1.0, 1.0);
        l_gl.glMatrixMode(GL_MODELVIEW);
        l_gl.glLoadIdentity();
        // The raster colour is the current colour only while lighting is off.
        l_gl.glDisable(GL_LIGHTING);
        l_gl.glColor3f(1.0f, 1.0f, 1.0f);
        // Two glyphs from the left edge; nothing right of them.
        l_gl.glRasterPos2f(2.0f, 6.0f);
        r_panel.Draw2DText("HH");
        r_panel.SwapBuffers();
    };
    const QImage l_image = l_panel.grab().toImage();
    int l_nLit = 0;
    int l_nLitRight = 0;
    for (int y = 0; y < l_image.height(); ++y) {
        for (int x = 0; x < l_image.width(); ++x) {
            if (l_image.pixelColor(x, y).red() > 128) {
                ++l_nLit;
                // Columns from 22 on count as right of the text: the start at 2 plus 10 columns
                // allowed for each of the two glyphs.
                l_nLitRight += x >= 2 + 2 * 10 ? 1 : 0;
            }
        }
    }
    // Asks only that something was drawn, so the exact shape of the glyphs does not matter.
    EXPECT_GT(l_nLit, 10);
    EXPECT_EQ(l_nLitRight, 0);
}

// An engine panel with a generated cube loaded from the installation as the engine loads models.
class PanelHandler : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        Model* l_pCube = testsupport::MakeCubeModel("panelcube");
        ASSERT_TRUE(m_install.WriteFile("panelcube.mdl",
                                        testsupport::WriteTextModel(l_pCube, testsupport::ModelListForm::kCounted)));
        // Deleted once its text is written; AddCube then asks for the model by its name and gets
        // it from the file.
        MaxTree::Delete(l_pCube);
        m_pPanel = std::make_unique<TLumarinPanel>(nullptr, 96, 72);
        // 0.4 of 255 is 102, the grey that CountNonBackground takes for the background. A test
        // that changes the colour has to allow for that before it counts.
        m_pPanel->BGRed = m_pPanel->BGGreen = m_pPanel->BGBlue = 0.4f;
    }
    void TearDown() override
    {
        // The cube goes first, while the panel and the scene it stands in still exist, and the
        // models go last, after the object made from one of them. The loop deletes entry 0 each
        // time and reads Num() afresh, so it relies on a deleted model leaving the registry.
        m_pCube.reset();
        m_pPanel.reset();
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ToolsetFixture::TearDown();
    }
    void AddCube()
    {
        m_pCube.reset(NewGob("panelcube", nullptr, nullptr));
        ASSERT_NE(m_pCube, nullptr);
        m_pCube->SetPosition(-0.5f, -0.5f, -0.5f);
        // m_pCube keeps the ownership, and destroying it is enough to take the cube out of the
        // picture.
        m_pCube->SetScene(m_pPanel->GetScene());
    }
    static int CountNonBackground(const QImage& a_image)
    {
        int l_nCount = 0;
        for (int y = 0; y < a_image.height(); ++y) {
            for (int x = 0; x < a_image.width(); ++x) {
                const QColor l_colour = a_image.pixelColor(x, y);
                // One channel off by more than 3 is enough: 105 still passes for background, 106
                // does not. The slack allows for rounding of the colour.
                if (std::abs(l_colour.red() - 102) > 3 || std::abs(l_colour.green() - 102) > 3 ||
                    std::abs(l_colour.blue() - 102) > 3) {
                    ++l_nCount;
                }
            }
        }
        return l_nCount;
    }

    std::unique_ptr<TLumarinPanel> m_pPanel;
    std::unique_ptr<Gob> m_pCube;
};

TEST_F(PanelHandler, ObjectHandlerRendersTheModelIntoThePanelOnPaint)
{
    if (!m_pPanel->IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    AddCube();
    // Being a local, the handler is gone before TearDown destroys the panel whose pointer it was
    // given.
    TLumarinPanelEventHandlerForObject l_handler(m_pPanel.get(), nullptr);
    m_pPanel->GetCamera()->SetPosition(0.0f, -4.0f, 2.0f);
    l_handler.SetModel(nullptr);
    // A copy, so applying it moves the panel's camera without going through the handler, which is
    // told afterwards by CameraPlaced.
    TOrbitCamera l_aim = l_handler.GetOrbit();
    l_aim.Apply(*m_pPanel->GetCamera());
    l_handler.CameraPlaced();
    // The camera was put at (0, -4, 2), which is sqrt(0 + 16 + 4), about 4.47, from the origin;
    // the orbit has to keep that distance.
    EXPECT_NEAR(l_handler.GetOrbit().m_fDistance, std::sqrt(20.0f), 1e-3f);

    const QImage l_picture = m_pPanel->grab().toImage();
    GrabForLooking(*m_pPanel, "panelhandler_cube");
    ASSERT_EQ(m_pPanel->GetImage().size(), QSize(96, 72));

    // The background at a corner, the cube in the middle.
    EXPECT_EQ(l_picture.pixelColor(1, 1), QColor(102, 102, 102));
    // 200 of the 96 x 72 = 6912 pixels is about 3 percent, enough to prove the cube is there
    // without depending on its exact outline.
    EXPECT_GT(CountNonBackground(l_picture), 200);
    EXPECT_NE(l_picture.pixelColor(48, 36), QColor(102, 102, 102));

    // Without the model the same paint shows the background alone.
    m_pCube.reset();
    EXPECT_EQ(CountNonBackground(m_pPanel->grab().toImage()), 0);
}

TEST_F(PanelHandler, PanelRenderFollowsItsFillAndBackgroundSwitches)
{
    if (!m_pPanel->IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    AddCube();
    TLumarinPanelEventHandlerForArea l_handler(m_pPanel.get(), nullptr, nullptr);
    l_handler.LookAt(0.0f, 0.0f, 0.0f, 4.0f);
    // Renders at once and without a paint event, so GetImage() already holds this frame on the
    // next line.
    m_pPanel->LumarinAnimate(0.1f);
    const int l_nFilled = CountNonBackground(m_pPanel->GetImage());
    m_pPanel->EnableFill = false;
    m_pPanel->LumarinAnimate(0.1f);
    const int l_nLines = CountNonBackground(m_pPanel->GetImage());
    EXPECT_GT(l_nLines, 0);
    // Without fill the cube has to leave some pixels, but fewer than half as many as its filled
    // faces.
    EXPECT_LT(l_nLines, l_nFilled / 2);

    // The background colour is read at every render.
    m_pPanel->BGRed = 1.0f;
    m_pPanel->LumarinAnimate(0.1f);
    EXPECT_EQ(m_pPanel->GetImage().pixelColor(0, 0), QColor(255, 102, 102));

    // Without AutoSwapBuffers the form swaps itself: the last frame stays until then.
    m_pPanel->AutoSwapBuffers = false;
    m_pPanel->BGRed = 0.4f;
    m_pPanel->LumarinAnimate(0.1f);
    // The frame with red back at 0.4 is rendered but not yet shown, so the image still has the 255
    // of the frame before. SwapBuffers then brings the plain 102 grey.
    EXPECT_EQ(m_pPanel->GetImage().pixelColor(0, 0), QColor(255, 102, 102));
    m_pPanel->SwapBuffers();
    EXPECT_EQ(m_pPanel->GetImage().pixelColor(0, 0), QColor(102, 102, 102));
}

TEST_F(PanelHandler, AreaHandlerLooksAtAPointFromTheDistance)
{
    if (!m_pPanel->IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    TLumarinPanelEventHandlerForArea l_handler(m_pPanel.get(), nullptr, nullptr);
    // The cases vary the target and the distance separately, with one distance below 1, so that an
    // error depending on either shows up.
    struct Case {
        Vector m_vTarget;
        float m_fDistance;
    };
    for (const Case& l_case :
         {Case{{0.0f, 0.0f, 0.0f}, 5.0f}, Case{{12.0f, -3.0f, 1.5f}, 20.0f}, Case{{100.0f, 40.0f, 0.0f}, 0.75f}}) {
        l_handler.LookAt(l_case.m_vTarget.x, l_case.m_vTarget.y, l_case.m_vTarget.z, l_case.m_fDistance);
        const Camera& l_camera = *m_pPanel->GetCamera();
        const Vector l_vPosition = l_camera.GetPosition();
        const Vector l_vToTarget{l_case.m_vTarget.x - l_vPosition.x, l_case.m_vTarget.y - l_vPosition.y,
                                 l_case.m_vTarget.z - l_vPosition.z};
        EXPECT_NEAR(l_vToTarget.Magnitude(), l_case.m_fDistance, 1e-3f);
        // The camera looks straight at the point, from above it.
        const Vector l_vLook = RotateVectorByQuaternion(l_camera.GetOrientation(), Vector{0.0f, 0.0f, -1.0f});
        // An unrotated camera looks along -z, so l_vLook is that unit vector turned by the
        // orientation. Multiplied by the distance it has to equal the vector from the camera to
        // the target on every axis.
        EXPECT_NEAR(l_vLook.x * l_case.m_fDistance, l_vToTarget.x, 1e-3f);
        EXPECT_NEAR(l_vLook.y * l_case.m_fDistance, l_vToTarget.y, 1e-3f);
        EXPECT_NEAR(l_vLook.z * l_case.m_fDistance, l_vToTarget.z, 1e-3f);
        EXPECT_GT(l_vPosition.z, l_case.m_vTarget.z);
    }
}

TEST_F(PanelHandler, AreaHandlerTurnsWithTheMousePassesEventsOnAndGivesThemBack)
{
    if (!m_pPanel->IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    AddCube();
    int l_nFormMoves = 0;
    // Set before the handler exists: the handler takes over the panel's events, passes them on to
    // this callback and gives them back when it is destroyed.
    m_pPanel->OnMouseMove = [&l_nFormMoves](TOpenGLPanel&, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
        ++l_nFormMoves;
    };
    int l_nDraws = 0;
    auto l_pHandler =
        std::make_unique<TLumarinPanelEventHandlerForArea>(m_pPanel.get(), nullptr, [&l_nDraws] { ++l_nDraws; });
    l_pHandler->LookAt(0.0f, 0.0f, 0.0f, 6.0f);
    const float l_fHeading = l_pHandler->GetOrbit().m_fHeading;

    auto l_send = [this](QEvent::Type a_eType, QPointF a_pos, Qt::MouseButton a_button, Qt::MouseButtons a_buttons) {
        QMouseEvent l_event(a_eType, a_pos, m_pPanel->mapToGlobal(a_pos), a_button, a_buttons, Qt::NoModifier);
        // sendEvent delivers before it returns, so the effect of a press or move can be checked
        // right after it.
        QApplication::sendEvent(m_pPanel.get(), &l_event);
    };
    l_send(QEvent::MouseButtonPress, {40, 30}, Qt::LeftButton, Qt::LeftButton);
    // As in a real drag, a move names no button of its own but lists the left one as held. Going
    // from x 40 to 60 lowers the heading by 10, half a unit per pixel, and leaves the distance
    // alone.
    l_send(QEvent::MouseMove, {60, 30}, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(l_pHandler->GetOrbit().m_fHeading, l_fHeading - 10.0f, 1e-3f);
    EXPECT_NEAR(l_pHandler->GetOrbit().m_fDistance, 6.0f, 1e-3f);
    EXPECT_EQ(l_nFormMoves, 1);
    // The press and the move together make one redraw.
    EXPECT_EQ(l_nDraws, 1);
    EXPECT_GT(CountNonBackground(m_pPanel->GetImage()), 0);
    GrabForLooking(*m_pPanel, "panelhandler_area");

    // With the handler gone the form still receives the same kind of move, but nothing turns or
    // redraws any more. The positions are compared exactly, because the camera must not have been
    // touched at all.
    l_pHandler.reset();
    const Vector l_vBefore = m_pPanel->GetCamera()->GetPosition();
    l_send(QEvent::MouseMove, {80, 30}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(l_nFormMoves, 2);
    EXPECT_EQ(l_nDraws, 1);
    const Vector l_vAfter = m_pPanel->GetCamera()->GetPosition();
    EXPECT_EQ(l_vAfter.x, l_vBefore.x);
    EXPECT_EQ(l_vAfter.y, l_vBefore.y);
}

}  // namespace
