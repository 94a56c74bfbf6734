/*
 * Drives the preview window with a generated cube and judges what it draws by counting the pixels
 * that differ from the background. The fixture writes the cube to the test installation as a model
 * file, and the window then loads it by name. Pictures are taken from the panel, either as its
 * last rendered frame or by having it paint. Mouse events are sent straight to the panel, so a
 * drag has taken effect when the call returns. Both tests are skipped if the panel has no working
 * GL.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <memory>

#include "lumarin/camera.h"
#include "lumarin/maxtree.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/preview.h"
#include "testsupport/modelwriter.h"
#include "grabforlooking.h"
#include "testsupport/toolsetfixture.h"

namespace {

// The preview window's background, 0.75 grey.
constexpr int kGrey = 191;

// The window over an installation that holds one generated cube model.
class PreviewWindow : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        // A widget can't be made before the application exists.
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        Model* l_pCube = testsupport::MakeCubeModel("prevcube");
        ASSERT_TRUE(m_install.WriteFile("prevcube.mdl",
                                        testsupport::WriteTextModel(l_pCube, testsupport::ModelListForm::kCounted)));
        // The cube built here was needed just for its text; what the window shows later is read
        // back from the file.
        MaxTree::Delete(l_pCube);
        m_pPreview = std::make_unique<TfrmPreview>(nullptr);
    }
    void TearDown() override
    {
        // The window refers to the model it shows, so it goes before the models are deleted.
        m_pPreview.reset();
        while (GetModelRegistry().Num() > 0) {
            // The loop ends because deleting a model takes it out of the registry, which is why
            // index 0 is used each time.
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ToolsetFixture::TearDown();
    }
    // What the panel shows when the window paints.
    QImage PanelPicture() { return m_pPreview->apPreview->grab().toImage(); }
    static int CountNonBackground(const QImage& a_image)
    {
        int l_nCount = 0;
        for (int y = 0; y < a_image.height(); ++y) {
            for (int x = 0; x < a_image.width(); ++x) {
                const QColor l_colour = a_image.pixelColor(x, y);
                // Channels from 188 to 194 pass as background, which leaves room for rounding. One
                // channel outside that is enough to count the pixel.
                if (std::abs(l_colour.red() - kGrey) > 3 || std::abs(l_colour.green() - kGrey) > 3 ||
                    std::abs(l_colour.blue() - kGrey) > 3) {
                    ++l_nCount;
                }
            }
        }
        return l_nCount;
    }
    // a_button is the button that caused the event and a_buttons are those held down: a move
    // passes NoButton with the left one held, a release passes the left one with none held.
    void SendMouse(QEvent::Type a_eType, QPointF a_pos, Qt::MouseButton a_button, Qt::MouseButtons a_buttons)
    {
        TLumarinPanel* l_pPanel = m_pPreview->apPreview;
        QMouseEvent l_event(a_eType, a_pos, l_pPanel->mapToGlobal(a_pos), a_button, a_buttons, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QApplication::sendEvent(l_pPanel, &l_event);
    }

    // Held by pointer so that it can be made after the application and destroyed before the base
    // fixture's teardown.
    std::unique_ptr<TfrmPreview> m_pPreview;
};

TEST_F(PreviewWindow, ShowsTheModelInItsPanelAndTheBackgroundWithoutOne)
{
    if (!m_pPreview->apPreview->IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    EXPECT_NE(m_pPreview->GetGLContext(), nullptr);
    m_pPreview->ShowDetails("Crate", "CRATE01", "plc_crate", "holds the key");
    m_pPreview->ShowModel(CResRef("prevcube"), false);
    ASSERT_NE(m_pPreview->GetModelObject(), nullptr);
    // The idle routine's frame: rendered only while the window shows.
    m_pPreview->FormPaint();
    EXPECT_TRUE(m_pPreview->apPreview->GetImage().isNull());
    m_pPreview->show();
    m_pPreview->FormPaint();
    EXPECT_GT(CountNonBackground(m_pPreview->apPreview->GetImage()), 0);
    const QImage l_picture = PanelPicture();
    GrabForLooking(*m_pPreview, "preview_cube");
    ASSERT_FALSE(l_picture.isNull());
    EXPECT_EQ(l_picture.pixelColor(1, 1), QColor(kGrey, kGrey, kGrey));
    // The model is framed whole: in the middle, and not touching the edges.
    const int l_nNear = CountNonBackground(l_picture);
    // The cube must cover over a tenth of the picture: on a panel of 200 by 160 pixels that would
    // be more than 3200.
    EXPECT_GT(l_nNear, l_picture.width() * l_picture.height() / 10);
    EXPECT_NE(l_picture.pixelColor(l_picture.width() / 2, l_picture.height() / 2), QColor(kGrey, kGrey, kGrey));
    // Strips two pixels high at the top and the bottom must be pure background.
    EXPECT_EQ(CountNonBackground(l_picture.copy(0, 0, l_picture.width(), 2)), 0);
    EXPECT_EQ(CountNonBackground(l_picture.copy(0, l_picture.height() - 2, l_picture.width(), 2)), 0);

    // A placeable is shown from further away.
    m_pPreview->ShowModel(CResRef("prevcube"), true);
    const int l_nFar = CountNonBackground(PanelPicture());
    // An empty picture would also pass the comparison with the near view, so the count must be
    // above zero first.
    EXPECT_GT(l_nFar, 0);
    EXPECT_LT(l_nFar, l_nNear);

    // A model the installation lacks, and no model, leave the background alone.
    for (const char* l_pName : {"nosuchmodel", ""}) {
        SCOPED_TRACE(l_pName);
        // On the first pass the cube is still showing, so a failed load has to let go of the
        // previous model.
        m_pPreview->ShowModel(CResRef(l_pName), false);
        EXPECT_EQ(m_pPreview->GetModelObject(), nullptr);
        EXPECT_EQ(CountNonBackground(PanelPicture()), 0);
    }
    // The loop left no model, so one is loaded again to give Clear something to drop.
    m_pPreview->ShowModel(CResRef("prevcube"), false);
    m_pPreview->Clear();
    EXPECT_EQ(m_pPreview->GetModelObject(), nullptr);
    EXPECT_EQ(CountNonBackground(PanelPicture()), 0);
}

TEST_F(PreviewWindow, LeftDragTurnsTheCameraAboutTheModel)
{
    if (!m_pPreview->apPreview->IsReady()) {
        GTEST_SKIP() << "no GL: " << qdv::window::LastError();
    }
    m_pPreview->ShowModel(CResRef("prevcube"), false);
    const QImage l_before = PanelPicture();
    // A reference to the live camera: reading it again after the drag gives the new position,
    // while l_vBefore keeps the old offset.
    const Camera& l_camera = *m_pPreview->apPreview->GetCamera();
    Vector l_vCentre{0.0f, 0.0f, 0.0f};
    float l_fRadius = 0.0f;
    // Offsets are measured from the centre of the model's sphere, the point the camera should turn
    // about.
    m_pPreview->GetModelObject()->UpdateAndGetSphere(l_vCentre, l_fRadius);
    const Vector l_vBefore = l_camera.GetPosition() - l_vCentre;

    // The drag runs 60 pixels to the right at constant height, from x 100 to x 160.
    SendMouse(QEvent::MouseButtonPress, {100, 80}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, {160, 80}, Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, {160, 80}, Qt::LeftButton, Qt::NoButton);
    const Vector l_vAfter = l_camera.GetPosition() - l_vCentre;
    const QImage l_after = PanelPicture();
    GrabForLooking(*m_pPreview, "preview_turned");

    // Same distance from the middle of the cube, another side of it.
    EXPECT_NEAR(l_vAfter.Magnitude(), l_vBefore.Magnitude(), 1e-3f);
    // A camera that never moved would pass the distance check, so its x offset must also change
    // clearly.
    EXPECT_GT(std::abs(l_vAfter.x - l_vBefore.x), 0.5f);
    EXPECT_GT(CountNonBackground(l_after), 0);
    EXPECT_NE(l_after, l_before);
}

}  // namespace
