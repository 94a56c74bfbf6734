// Typed positions and bearings of placed objects, the round bearing control, the area resize and
// rotate form, and the start marker's own rules, on Qt's offscreen platform.
#include "qdtoolset/locationdialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "math3d/quaternion.h"
#include "qdtoolset/bearingpanel.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtarearesize.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/startposition.h"
#include "testsupport/toolsetfixture.h"

namespace locationdialog_test {

// Base of every suite in this file. The aliases below give it other names, because TEST_F takes
// the suite name from the class name it is given; they add no behaviour. It owns the placed
// objects, while the dialogs work on raw pointers to them.
class LocationFixture : public ::testing::Test {
protected:
    void SetUp() override { qdv::test::EnsureToolsetApplication(); }
    // A placed object at the point, turned to the bearing (degrees).
    TQDBase* Object(float a_fX, float a_fY, float a_fZ, float a_fBearing)
    {
        // The vector holds pointers, so objects handed out earlier stay valid when it grows.
        m_objects.push_back(std::make_unique<TQDWaypointInstance>());
        TQDBase* l_pObject = m_objects.back().get();
        l_pObject->SetPosition(a_fX, a_fY, a_fZ);
        // Only the first angle is used: the object is turned but neither pitched nor rolled.
        const Quaternion l_q = EulerToQuaternion(a_fBearing, 0.0f, 0.0f);
        l_pObject->SetOrientation(l_q.w, l_q.x, l_q.y, l_q.z);
        return l_pObject;
    }
    // Uses the dialog's own conversion, so an object made with -90 reads as 270.
    static double Bearing(const TQDBase* a_pObject) { return TdlgLocation::ObjectBearing(*a_pObject); }
    // Types the text into the edit and leaves it with Enter.
    static void Type(QLineEdit* a_pEdit, const QString& a_sText)
    {
        // Works by focus and key events, as a user would, because QLineEdit does not emit
        // textEdited for setText. Return commits the text, so a clamped value can be read from the
        // edit straight afterwards.
        a_pEdit->setFocus();
        a_pEdit->selectAll();
        a_pEdit->del();
        QTest::keyClicks(a_pEdit, a_sText);
        QTest::keyClick(a_pEdit, Qt::Key_Return);
    }

    std::vector<std::unique_ptr<TQDWaypointInstance>> m_objects;
    // Counts calls of the modified callback in the tests that pass one.
    int m_nModified = 0;
};

using LocationDialog = LocationFixture;

// OK writes what the edits show, not what the object had: 12.345 is shown as 12.35 and becomes
// 12.35 in the object.
TEST_F(LocationDialog, OneObjectShowsRoundedValuesAndOkWritesThem)
{
    TQDBase* l_pObject = Object(12.345f, 7.0f, 0.0f, -90.0f);
    TdlgLocation l_dialog(nullptr, [this](bool) { ++m_nModified; }, 320.0f, 320.0f, {l_pObject});
    EXPECT_EQ(l_dialog.ePositionX->text(), QStringLiteral("12.35"));
    EXPECT_EQ(l_dialog.ePositionY->text(), QStringLiteral("7.00"));
    EXPECT_EQ(l_dialog.ePositionZ->text(), QStringLiteral("0.00"));
    // Shown in the positive range: -90 + 360 = 270.
    EXPECT_EQ(l_dialog.eBearing->text(), QStringLiteral("270.0"));
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(l_pObject->m_vPosition.x, 12.35f);
    EXPECT_FLOAT_EQ(l_pObject->m_vPosition.y, 7.0f);
    EXPECT_NEAR(Bearing(l_pObject), 270.0, 1e-3);
    // One call for the whole OK, not one for each value written.
    EXPECT_EQ(m_nModified, 1);
}

// X is 20 for both objects and is shown; Y (5 and 9) and the bearing (10 and 45) differ and stay
// empty. Typing X moves both objects to 30 and leaves their differing values alone.
TEST_F(LocationDialog, DifferingValuesStayEmptyAndUnwrittenUntilTyped)
{
    TQDBase* l_pFirst = Object(20.0f, 5.0f, 1.0f, 10.0f);
    TQDBase* l_pSecond = Object(20.0f, 9.0f, 1.0f, 45.0f);
    // An empty callback is passed, so the dialog has to work without one.
    TdlgLocation l_dialog(nullptr, {}, 320.0f, 320.0f, {l_pFirst, l_pSecond});
    l_dialog.show();
    EXPECT_EQ(l_dialog.ePositionX->text(), QStringLiteral("20.00"));
    EXPECT_TRUE(l_dialog.ePositionY->text().isEmpty());
    EXPECT_TRUE(l_dialog.eBearing->text().isEmpty());
    Type(l_dialog.ePositionX, QStringLiteral("30"));
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_FLOAT_EQ(l_pFirst->m_vPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(l_pSecond->m_vPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(l_pFirst->m_vPosition.y, 5.0f);
    EXPECT_FLOAT_EQ(l_pSecond->m_vPosition.y, 9.0f);
    EXPECT_NEAR(Bearing(l_pFirst), 10.0, 1e-3);
    EXPECT_NEAR(Bearing(l_pSecond), 45.0, 1e-3);
}

TEST_F(LocationDialog, RangesClampAndTheBearingWraps)
{
    TQDBase* l_pObject = Object(5.0f, 5.0f, 0.0f, 0.0f);
    TdlgLocation l_dialog(nullptr, {}, 320.0f, 320.0f, {l_pObject});
    l_dialog.show();
    Type(l_dialog.ePositionX, QStringLiteral("500"));
    EXPECT_EQ(l_dialog.ePositionX->text(), QStringLiteral("320.00"));
    // The position up-downs count hundredths: 320.00 is 32000.
    EXPECT_EQ(l_dialog.udPositionX->value(), 32000);
    Type(l_dialog.ePositionZ, QStringLiteral("-50"));
    EXPECT_EQ(l_dialog.ePositionZ->text(), QStringLiteral("-10.00"));
    // The bearing up-down counts tenths of a degree, so 3600 is 360.0, the top of its range.
    l_dialog.udBearing->setValue(3600);
    EXPECT_EQ(l_dialog.eBearing->text(), QStringLiteral("360.0"));
    // One step past 360.0 gives 360.1, which is the same direction as 0.1 and as -359.9, hence
    // -3599. Stepping down from there leads back to 3600.
    l_dialog.udBearing->stepUp();
    EXPECT_EQ(l_dialog.udBearing->value(), -3599);
    EXPECT_EQ(l_dialog.eBearing->text(), QStringLiteral("-359.9"));
    l_dialog.udBearing->stepDown();
    EXPECT_EQ(l_dialog.udBearing->value(), 3600);

    // An area of 40 tiles read from a file: the limit is what a 16-bit up-down holds.
    TdlgLocation l_wide(nullptr, {}, 400.0f, 400.0f, {l_pObject});
    l_wide.show();
    // 400.00 would need 40000 steps. The limit of 32767 makes 327.67 the largest X that can be
    // entered, so 390 is cut to it.
    EXPECT_EQ(l_wide.udPositionX->maximum(), 32767);
    Type(l_wide.ePositionX, QStringLiteral("390"));
    EXPECT_EQ(l_wide.ePositionX->text(), QStringLiteral("327.67"));
}

// Apply writes at once and Cancel does not take it back. X differs between the objects and is
// never typed, so each keeps its own.
TEST_F(LocationDialog, CancelAfterApplyKeepsItAndAnEmptiedEditKeepsEachObjectsValue)
{
    TQDBase* l_pFirst = Object(10.0f, 4.0f, 0.0f, 0.0f);
    TQDBase* l_pSecond = Object(12.0f, 4.0f, 0.0f, 0.0f);
    TdlgLocation l_dialog(nullptr, [this](bool) { ++m_nModified; }, 320.0f, 320.0f, {l_pFirst, l_pSecond});
    l_dialog.show();
    // Both objects have Y 4, so Y starts out marked for writing. Without this the emptied edit
    // below would prove nothing.
    ASSERT_TRUE(l_dialog.ApplyY);
    l_dialog.ePositionY->clear();
    Type(l_dialog.ePositionZ, QStringLiteral("2.5"));
    QTest::mouseClick(l_dialog.bApply, Qt::LeftButton);
    QTest::mouseClick(l_dialog.bCancel, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    EXPECT_FLOAT_EQ(l_pFirst->m_vPosition.y, 4.0f) << "the emptied Y is not 0";
    EXPECT_FLOAT_EQ(l_pFirst->m_vPosition.z, 2.5f);
    EXPECT_FLOAT_EQ(l_pSecond->m_vPosition.z, 2.5f);
    EXPECT_FLOAT_EQ(l_pFirst->m_vPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(l_pSecond->m_vPosition.x, 12.0f);
    // Apply reported the change; Cancel adds no second report.
    EXPECT_EQ(m_nModified, 1);
}

// ---- Bearing control ----

struct PressCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* m_pName;
    // Offset from the panel's centre in pixels, right positive.
    int m_nDx;
    int m_nDy;  // screen direction, down positive
    // Degrees counted counterclockwise from straight up, so left is 90 and right is 270.
    double m_dBearing;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PressCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const PressCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// TEST_P needs a fixture that is both a Test and a WithParamInterface, which is why an alias does
// not do here.
class BearingPanelPress : public LocationFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(BearingPanelPress, APressPointsTheBearingAtIt)
{
    const PressCase& r_case = GetParam();
    TBearingPanel l_panel(nullptr);
    l_panel.resize(83, 83);
    l_panel.show();
    // No case expects -1, so a callback that never fires fails the check.
    double l_dReported = -1.0;
    l_panel.OnChange = [&l_dReported](double a_dBearing) { l_dReported = a_dBearing; };
    const QPoint l_centre = l_panel.Centre();
    QTest::mousePress(&l_panel, Qt::LeftButton, {}, l_centre + QPoint(r_case.m_nDx, r_case.m_nDy));
    QTest::mouseRelease(&l_panel, Qt::LeftButton, {}, l_centre + QPoint(r_case.m_nDx, r_case.m_nDy));
    EXPECT_NEAR(l_panel.Angle(), r_case.m_dBearing, 1e-9);
    EXPECT_NEAR(l_dReported, r_case.m_dBearing, 1e-9);
}

// A press straight up reports 360, not 0, although both draw the same line.
INSTANTIATE_TEST_SUITE_P(BearingPanelPresses, BearingPanelPress,
                         ::testing::Values(PressCase{"UpIs360", 0, -20, 360.0}, PressCase{"LeftIs90", -20, 0, 90.0},
                                           PressCase{"DownIs180", 0, 20, 180.0},
                                           PressCase{"RightIs270", 20, 0, 270.0}),
                         [](const ::testing::TestParamInfo<PressCase>& a_info) { return a_info.param.m_pName; });

using BearingPanel = LocationFixture;

TEST_F(BearingPanel, TheLineEndsWhereTheFormulaSaysAndTheCentreChangesNothing)
{
    TBearingPanel l_panel(nullptr);
    l_panel.resize(83, 83);
    // Centre (42, 42), radius 41: bearing 0 points straight up, 90 to the left.
    const struct {
        double m_dBearing;
        QPoint m_end;
    } l_cases[] = {{0.0, QPoint(42, 1)}, {90.0, QPoint(1, 42)}};
    // The line's end follows from centre and radius: bearing 0 gives 42 - 41 = 1 for y, bearing 90
    // gives the same for x.
    for (const auto& r_case : l_cases) {
        l_panel.SetAngle(r_case.m_dBearing);
        EXPECT_EQ(l_panel.LineEnd(), r_case.m_end) << r_case.m_dBearing;
        QImage l_image;
        l_panel.PaintTo(l_image);
        EXPECT_EQ(QColor(l_image.pixel(r_case.m_end)), QColor(Qt::red)) << r_case.m_dBearing;
        EXPECT_EQ(QColor(l_image.pixel(42, 42)), QColor(Qt::red)) << "the line starts at the centre";
        // This pixel is 38 right of and 38 below the centre, about 54 pixels away, so it lies
        // outside the circle of radius 41.
        EXPECT_EQ(QColor(l_image.pixel(80, 80)), QColor(Qt::black));
    }
    l_panel.SetAngle(123.0);
    // The callback is attached after SetAngle, so the count covers SetAngleFromPoint alone.
    int l_nReports = 0;
    l_panel.OnChange = [&l_nReports](double) { ++l_nReports; };
    // The centre has no direction from itself, so the angle must stay at 123 and nothing may be
    // reported.
    l_panel.SetAngleFromPoint(l_panel.Centre().x(), l_panel.Centre().y());
    EXPECT_EQ(l_panel.Angle(), 123.0);
    EXPECT_EQ(l_nReports, 0);
}

TEST_F(BearingPanel, DraggingInTheDialogSetsTheBearing)
{
    TQDBase* l_pObject = Object(5.0f, 5.0f, 0.0f, 0.0f);
    TdlgLocation l_dialog(nullptr, {}, 320.0f, 320.0f, {l_pObject});
    l_dialog.show();
    TBearingPanel* l_pPanel = l_dialog.BearingPanel;
    const QPoint l_centre = l_pPanel->Centre();
    // The press below the centre points at 180 first, so the final 90 can only come from the drag.
    QTest::mousePress(l_pPanel, Qt::LeftButton, {}, l_centre + QPoint(0, 20));
    // Built by hand because QTest::mouseMove has no parameter for a held button. A move event
    // carries NoButton as its cause and the left button in its state.
    QMouseEvent l_move(QEvent::MouseMove, QPointF(l_centre + QPoint(-20, 0)), QPointF(), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l_pPanel, &l_move);
    QTest::mouseRelease(l_pPanel, Qt::LeftButton, {}, l_centre + QPoint(-20, 0));
    EXPECT_EQ(l_dialog.eBearing->text(), QStringLiteral("90.0"));
    // The drag also has to mark the bearing for writing, or OK would leave the object unturned.
    EXPECT_TRUE(l_dialog.ApplyBearing);
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_NEAR(Bearing(l_pObject), 90.0, 1e-3);
}

// ---- Area resize form ----

using AreaResizeForm = LocationFixture;

// Counts are held between 2 and 32: 40 becomes 32 and 1 becomes 2. The edit shows the corrected
// number too.
TEST_F(AreaResizeForm, CountsClampPresetsAndTheRotateMode)
{
    TfrmAreaResize l_form(nullptr, TfrmAreaResize::kModeResize, nullptr);
    l_form.show();
    ASSERT_EQ(l_form.lbSize->count(), 4);
    Type(l_form.eRows, QStringLiteral("40"));
    EXPECT_EQ(l_form.GetRows(), 32);
    EXPECT_EQ(l_form.eRows->text(), QStringLiteral("32"));
    Type(l_form.eColumns, QStringLiteral("1"));
    EXPECT_EQ(l_form.GetColumns(), 2);
    // An item view takes mouse events on its viewport, and visualItemRect is in the viewport's
    // coordinates. The third preset sets both counts to 8.
    QTest::mouseClick(l_form.lbSize->viewport(), Qt::LeftButton, {},
                      l_form.lbSize->visualItemRect(l_form.lbSize->item(2)).center());
    EXPECT_EQ(l_form.GetRows(), 8);
    EXPECT_EQ(l_form.GetColumns(), 8);
    EXPECT_TRUE(l_form.pRotate->isHidden());

    TfrmAreaResize l_rotate(nullptr, TfrmAreaResize::kModeRotate, nullptr);
    l_rotate.show();
    EXPECT_TRUE(l_rotate.pResize->isHidden());
    EXPECT_FALSE(l_rotate.pRotate->isHidden());
    EXPECT_EQ(l_rotate.windowTitle(), TavToQString(GetTlkString(53180)));
    // Turns are counted counterclockwise in quarters, so a clockwise turn gives the rest of the
    // circle: clockwise 90 is 3, clockwise 270 is 1, and 180 is 2 either way.
    EXPECT_EQ(l_rotate.GetQuarterTurns(), 1) << "CounterClockwise 90 is checked in the form";
    l_rotate.rbClockwise90->click();
    const int l_nClockwise90 = l_rotate.GetQuarterTurns();
    l_rotate.rbCounterClockwise270->click();
    EXPECT_EQ(l_rotate.GetQuarterTurns(), l_nClockwise90);
    EXPECT_EQ(l_nClockwise90, 3);
    l_rotate.rbClockwise270->click();
    EXPECT_EQ(l_rotate.GetQuarterTurns(), 1);
    l_rotate.rbClockwise180->click();
    EXPECT_EQ(l_rotate.GetQuarterTurns(), 2);
}

// ---- Start marker ----

using StartPositionMarker = LocationFixture;

// Covers a marker standing on its own first, then the frame's handling of its single start
// position.
TEST_F(StartPositionMarker, TheSceneOnlyMarkerIsNowhereAndPlacingAgainReplacesIt)
{
    TQDStartPositionInstance l_marker(nullptr);
    EXPECT_EQ(l_marker.m_vPosition.x, -1.0f);
    EXPECT_EQ(l_marker.m_vPosition.y, -1.0f);
    EXPECT_EQ(l_marker.m_vPosition.z, -1.0f);
    // Together with the -1 coordinates this shows the state before any placement. It is not the
    // identity rotation, whose w is 1.
    EXPECT_EQ(l_marker.m_qOrientation.w, 0.0f);
    EXPECT_EQ(l_marker.AsStartPosition(), &l_marker);
    l_marker.AddToScene();
    l_marker.SetPosition(3.0f, 4.0f, 0.5f);
    // Moving the marker after it has joined the scene must move its model too.
    EXPECT_EQ(l_marker.GetModelPosition().y, 4.0f);

    TfrmFrame l_frame;
    TQDStartPositionInstance* l_pFirst =
        l_frame.MakeStartPosition(nullptr, Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, Vector{5.0f, 5.0f, 0.0f});
    EXPECT_EQ(l_frame.StartPosition, l_pFirst);
    // After this call l_pFirst is not used again, since the frame now holds another marker.
    TQDStartPositionInstance* l_pSecond =
        l_frame.MakeStartPosition(nullptr, Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, Vector{8.0f, 5.0f, 0.0f});
    EXPECT_EQ(l_frame.StartPosition, l_pSecond);
    // Checks the position as well as the pointer: 8 belongs to the second placement, 5 to the
    // first.
    EXPECT_EQ(l_frame.StartPosition->m_vPosition.x, 8.0f);
    l_frame.DestroyStartPosition();
    // The frame's pointer is cleared along with the marker, so it does not dangle.
    EXPECT_EQ(l_frame.StartPosition, nullptr);
}

}  // namespace locationdialog_test
