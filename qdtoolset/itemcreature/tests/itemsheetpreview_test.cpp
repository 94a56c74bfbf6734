// The item sheet's 3D preview: the engine objects it builds from generated models, their pose
// under colour and part changes, the mouse and the wheel, and the idle drawing.
#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "itemsheetfixture.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/lumarinpanel.h"

namespace {

using qdv::test::ItemSheetFixture;
using qdv::test::SheetTwoDA;

// Builds item sheets from blueprints made in memory and checks the engine object in the preview:
// its model, pose and attached parts. The model files installed beforehand decide what a sheet can
// show, so tables and models have to be written before a sheet is made. Composite covers the
// three-part weapon and ArmourSheet the body with its slots. Mouse and wheel input is sent as Qt
// events straight to the panel or the form, and the camera or the object is read right afterwards.
// The last test shows real windows, because it clicks the radio buttons that switch the view.
const float kQuarter = static_cast<float>(M_PI / 2.0);

// The same rotation (either sign of the quaternion).
bool SameRotation(const Quaternion& a_a, const Quaternion& a_b)
{
    // The dot product of two unit quaternions is the cosine of half the angle between them, and q
    // and -q are the same turn, hence the inner fabs. The tolerance passes differences up to about
    // 0.028 radians, while the smallest turn tested, pi / 64 or about 0.049, is still told apart
    // from no turn.
    return std::fabs(std::fabs(QuaternionDot(a_a, a_b)) - 1.0f) < 1e-4f;
}

// Installs the default model and the weapon's bottom part in colours 3 and 5 of model 12. Colour 4
// (value 124) has an icon from the fixture but no model, which the first test relies on.
class ItemSheetPreview : public ItemSheetFixture {
protected:
    void SetUp() override
    {
        ItemSheetFixture::SetUp();
        InstallModel("it_default");
        InstallModel("wswls_b_123");
        InstallModel("wswls_b_125");
    }
    // Makes a weapon sheet with the given bottom part. The preview model is there as soon as
    // SetBlueprint returns, so no FormShow is needed.
    std::unique_ptr<TdlgItemEdit> Composite(uint8_t a_nBottom, uint8_t a_nRotateOnGround)
    {
        // Changes the fixture's shared base item table, so it must precede SetBlueprint, which
        // builds the model. The value also stays in force for sheets made later in the same test.
        m_baseItems.GetBaseItem(1)->m_nRotateOnGround = a_nRotateOnGround;
        auto* l_pBlueprint = new TQDItemTemplate();
        l_pBlueprint->BaseItem = 1;
        l_pBlueprint->SetModelType(2);
        l_pBlueprint->m_pParts[0] = a_nBottom;
        l_pBlueprint->m_pParts[1] = 11;
        l_pBlueprint->m_pParts[2] = 11;
        auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, nullptr);
        l_pSheet->SetBlueprint(l_pBlueprint);
        return l_pSheet;
    }
    void Armour()
    {
        // Every slot hangs on the body's "marker" node; the robe hides the shoulders.
        std::string l_sParts;
        // The position in this list is the slot number: 14 is the right shoulder (SHOR) and 18 the
        // robe, the indices used below. The list must hold at least kArmorPartCount names.
        static const char* const kNames[] = {"footr", "footl", "shinr", "shinl", "legl",  "legr",  "pelvis",
                                             "chest", "belt",  "neck",  "forer", "forel", "bicepr", "bicepl",
                                             "SHOR",  "SHOL",  "handr", "handl", "robe"};
        for (int i = 0; i < kArmorPartCount; ++i) {
            l_sParts += std::to_string(i) + " slot" + std::to_string(i) + " " + kNames[i] + " marker\n";
        }
        ASSERT_TRUE(WriteWorkFile("capart.2da", SheetTwoDA("LABEL NAME NODE", l_sParts)));
        ASSERT_TRUE(WriteWorkFile("parts_chest.2da", SheetTwoDA("COSTMODIFIER ACBONUS", "0 0 0\n1 0 1\n2 0 2\n")));
        ASSERT_TRUE(WriteWorkFile("parts_shoulder.2da", SheetTwoDA("COSTMODIFIER ACBONUS", "0 0 0\n1 0 1\n")));
        // Row 1 sets both hide columns and row 0 neither, so robe 1 covers the shoulders and robe
        // 0 leaves them visible.
        ASSERT_TRUE(WriteWorkFile("parts_robe.2da", SheetTwoDA("COSTMODIFIER ACBONUS HIDESHOR HIDESHOL",
                                                               "0 0 0 0 0\n1 0 1 1 1\n")));
        // Part models are named body, slot and three-digit value: shoulder value 1 is
        // pmh0_shor001. The chest has two models so that one can be swapped for the other.
        for (const char* l_pName : {"pmh0", "pmh0_chest001", "pmh0_chest002", "pmh0_shor001", "pmh0_robe001"}) {
            InstallModel(l_pName);
        }
    }
    // Needs the tables and models from Armour(). The body starts with chest 1 and right shoulder
    // 1, and unlike Composite it asks for the model explicitly.
    std::unique_ptr<TdlgItemEdit> ArmourSheet(uint8_t a_nRobe)
    {
        auto* l_pBlueprint = new TQDItemTemplate();
        l_pBlueprint->BaseItem = 2;
        l_pBlueprint->SetModelType(3);
        l_pBlueprint->m_pParts[kArmorTorsoPart] = 1;
        l_pBlueprint->m_pParts[14] = 1;
        l_pBlueprint->m_pParts[18] = a_nRobe;
        auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, nullptr);
        l_pSheet->SetBlueprint(l_pBlueprint);
        l_pSheet->CreateModel();
        return l_pSheet;
    }
    // A radio button takes clicks on its indicator and its text only.
    static void ClickRadio(QRadioButton* a_pButton)
    {
        // Six pixels from the left edge at half height hits the indicator; the default position,
        // the middle of the widget, may lie beyond the text.
        QTest::mouseClick(a_pButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, a_pButton->height() / 2));
    }
    // Uses the transform query as an existence test and drops the pose it returns. A null object
    // counts as having no part.
    static bool HasPart(CLumObject* a_pObject, const char* a_pName)
    {
        Vector l_v;
        Quaternion l_q;
        return a_pObject != nullptr && a_pObject->GetPartTransform(a_pName, &l_v, &l_q) != 0;
    }
    // The first button argument is the one that changed and the second the ones still held, so a
    // move passes NoButton first and a release passes NoButton last. sendEvent returns after
    // handling, so callers can check the effect at once.
    static void Send(TLumarinPanel& r_panel, QEvent::Type a_eType, QPointF a_pos, Qt::MouseButton a_button,
                     Qt::MouseButtons a_buttons)
    {
        QMouseEvent l_event(a_eType, a_pos, r_panel.mapToGlobal(a_pos), a_button, a_buttons, Qt::NoModifier);
        QApplication::sendEvent(&r_panel, &l_event);
    }
};

TEST_F(ItemSheetPreview, CompositeWithoutItsBottomModelShowsTheDefaultModelUnturned)
{
    // RotateOnGround is 1 here too, yet the fallback model keeps the identity orientation (w comes
    // first).
    auto l_pSheet = Composite(124, 1);
    ASSERT_NE(l_pSheet->PreviewModel, nullptr);
    EXPECT_STREQ(l_pSheet->PreviewModel->GetModelName(), "it_default");
    EXPECT_TRUE(SameRotation(l_pSheet->PreviewModel->GetOrientation(), Quaternion{1.0f, 0.0f, 0.0f, 0.0f}));

    // With the bottom model the ground turn applies.
    auto l_pTurned = Composite(123, 1);
    ASSERT_NE(l_pTurned->PreviewModel, nullptr);
    EXPECT_STREQ(l_pTurned->PreviewModel->GetModelName(), "wswls_b_123");
    // The right-hand factor applies first: a quarter turn about x, then one about z.
    EXPECT_TRUE(SameRotation(l_pTurned->PreviewModel->GetOrientation(),
                             AxisRotation(0.0f, 0.0f, 1.0f, kQuarter) * AxisRotation(1.0f, 0.0f, 0.0f, kQuarter)));
    EXPECT_EQ(l_pTurned->PreviewModel->GetScene(), l_pTurned->apItem->GetScene());
}

TEST_F(ItemSheetPreview, ColourChangeKeepsTheUsersPoseUnlessTheItemLiesOnTheGround)
{
    // A small tilt about y that the ground turn would not produce, so finding it again means the
    // user's pose was carried over.
    const Quaternion l_qUser = AxisRotation(0.0f, 1.0f, 0.0f, 0.3f);
    struct Case {
        uint8_t m_nRotateOnGround;
        bool m_bKept;
    };
    for (const Case& l_case : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        auto l_pSheet = Composite(123, l_case.m_nRotateOnGround);
        ASSERT_NE(l_pSheet->PreviewModel, nullptr);
        l_pSheet->PreviewModel->SetOrientation(l_qUser);
        l_pSheet->PreviewModel->SetPosition(0.25f, 0.0f, 0.5f);
        // Colour 5 on part 0 turns 123 into 125, the other installed bottom model, so the changed
        // name shows that the preview was refreshed.
        l_pSheet->SetCompositeColor(0, 5);
        l_pSheet->RefreshModelAndIcon();
        ASSERT_NE(l_pSheet->PreviewModel, nullptr);
        EXPECT_STREQ(l_pSheet->PreviewModel->GetModelName(), "wswls_b_125");
        EXPECT_EQ(SameRotation(l_pSheet->PreviewModel->GetOrientation(), l_qUser), l_case.m_bKept)
            << "RotateOnGround " << int(l_case.m_nRotateOnGround);
        // The position survives in all three cases; only the orientation depends on
        // RotateOnGround.
        EXPECT_FLOAT_EQ(l_pSheet->PreviewModel->GetPosition().x, 0.25f);
    }
}

TEST_F(ItemSheetPreview, ArmourPartSwapsInPlaceAndARobeRebuildsInTheSamePose)
{
    Armour();
    auto l_pSheet = ArmourSheet(0);
    CLumObject* l_pBody = l_pSheet->PreviewModel;
    ASSERT_NE(l_pBody, nullptr);
    EXPECT_TRUE(HasPart(l_pBody, "pmh0_chest001"));
    EXPECT_TRUE(HasPart(l_pBody, "pmh0_shor001"));
    l_pSheet->SetArmorPart(kArmorTorsoPart, 2);
    // The same object with another chest attached: the part was exchanged on the living body, so
    // its pose needs no saving.
    EXPECT_EQ(l_pSheet->PreviewModel, l_pBody) << "no rebuild";
    EXPECT_FALSE(HasPart(l_pBody, "pmh0_chest001"));
    EXPECT_TRUE(HasPart(l_pBody, "pmh0_chest002"));

    // The robe hides the shoulders; the new body keeps the old one's pose.
    const Quaternion l_qPose = AxisRotation(0.0f, 0.0f, 1.0f, 0.5f);
    l_pBody->SetOrientation(l_qPose);
    l_pBody->SetPosition(0.5f, 0.0f, 0.25f);
    // The robe causes a rebuild, so the body is read through PreviewModel from here on and l_pBody
    // is no longer used.
    l_pSheet->SetArmorPart(18, 1);
    ASSERT_NE(l_pSheet->PreviewModel, nullptr);
    EXPECT_TRUE(SameRotation(l_pSheet->PreviewModel->GetOrientation(), l_qPose));
    EXPECT_FLOAT_EQ(l_pSheet->PreviewModel->GetPosition().x, 0.5f);
    EXPECT_NE(l_pSheet->RobeModel, nullptr);
    EXPECT_FALSE(HasPart(l_pSheet->PreviewModel, "pmh0_shor001"));
    // Chest 2 was set after the first build, so its presence shows that the rebuild uses the
    // current parts and not the initial ones.
    EXPECT_TRUE(HasPart(l_pSheet->PreviewModel, "pmh0_chest002"));
}

TEST_F(ItemSheetPreview, WheelZoomStopsAtHalfAUnitAndDragsTurnByAxis)
{
    auto l_pSheet = Composite(123, 0);
    TLumarinPanel& r_panel = *l_pSheet->apItem;
    Camera* l_pCamera = r_panel.GetCamera();
    // A wheel step of 120 moves the camera by 0.1 in y. Five steps from 0.7 would reach 0.2, but
    // the zoom stops at 0.5; one step back then gives 0.6.
    l_pCamera->SetPosition(0.0f, 0.7f, 1.0f);
    for (int i = 0; i < 5; ++i) {
        QWheelEvent l_wheel(QPointF(10, 10), r_panel.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&r_panel, &l_wheel);
    }
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().y, 0.5f);
    QWheelEvent l_out(QPointF(10, 10), r_panel.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&r_panel, &l_out);
    EXPECT_NEAR(l_pCamera->GetPosition().y, 0.6f, 1e-5f);
    // The form's own wheel zooms only while the panel is the active control, which a press in the
    // panel makes it.
    const auto l_formWheel = [&l_pSheet](int a_nDelta) {
        QWheelEvent l_wheel(QPointF(2, 2), l_pSheet->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, a_nDelta),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(l_pSheet.get(), &l_wheel);
    };
    // With the focus in the name field the form's wheel leaves the camera at 0.6. After the press
    // in the panel the same step takes it to 0.7.
    l_pSheet->eName->setFocus();
    l_formWheel(-120);
    EXPECT_NEAR(l_pCamera->GetPosition().y, 0.6f, 1e-5f);
    Send(r_panel, QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton, Qt::MiddleButton);
    Send(r_panel, QEvent::MouseButtonRelease, {10, 10}, Qt::MiddleButton, Qt::NoButton);
    l_formWheel(-120);
    EXPECT_NEAR(l_pCamera->GetPosition().y, 0.7f, 1e-5f);
    l_formWheel(120);
    EXPECT_NEAR(l_pCamera->GetPosition().y, 0.6f, 1e-5f);

    // The camera looks down on the preview plane from above its far side.
    l_pCamera->SetPosition(0.0f, 2.5f, 1.0f);
    CLumObject* l_pModel = l_pSheet->PreviewModel;
    ASSERT_NE(l_pModel, nullptr);
    const float l_fPi = static_cast<float>(M_PI);
    // A mostly vertical drag turns about the world x axis by a 64th of a half turn.
    Quaternion l_qBefore = l_pModel->GetOrientation();
    Send(r_panel, QEvent::MouseButtonPress, {80, 60}, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(l_pSheet->RotatingModel);
    // 30 pixels down and none sideways, so the drag counts as vertical. Either sign is accepted:
    // the test settles the axis and the amount, not the direction.
    Send(r_panel, QEvent::MouseMove, {80, 90}, Qt::NoButton, Qt::RightButton);
    const Quaternion l_qVertical = l_pModel->GetOrientation();
    EXPECT_TRUE(SameRotation(l_qVertical, AxisRotation(1.0f, 0.0f, 0.0f, l_fPi / 64.0f) * l_qBefore) ||
                SameRotation(l_qVertical, AxisRotation(1.0f, 0.0f, 0.0f, -l_fPi / 64.0f) * l_qBefore));
    // A mostly horizontal one turns about the item's own y axis (a composite) by a 32nd.
    const Vector l_vAxis = RotateVectorByQuaternion(l_qVertical, Vector{0.0f, 1.0f, 0.0f});
    Send(r_panel, QEvent::MouseMove, {120, 90}, Qt::NoButton, Qt::RightButton);
    const Quaternion l_qHorizontal = l_pModel->GetOrientation();
    EXPECT_TRUE(SameRotation(l_qHorizontal, AxisRotation(l_vAxis.x, l_vAxis.y, l_vAxis.z, l_fPi / 32.0f) * l_qVertical) ||
                SameRotation(l_qHorizontal, AxisRotation(l_vAxis.x, l_vAxis.y, l_vAxis.z, -l_fPi / 32.0f) * l_qVertical));
    Send(r_panel, QEvent::MouseButtonRelease, {120, 90}, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(l_pSheet->RotatingModel);

    // The left button moves the item over the plane instead.
    const Vector l_vBefore = l_pModel->GetPosition();
    Send(r_panel, QEvent::MouseButtonPress, {80, 60}, Qt::LeftButton, Qt::LeftButton);
    Send(r_panel, QEvent::MouseMove, {100, 60}, Qt::NoButton, Qt::LeftButton);
    // The plane is one of constant y: a sideways drag changes x and must leave y exactly as it
    // was.
    EXPECT_NE(l_pModel->GetPosition().x, l_vBefore.x);
    EXPECT_EQ(l_pModel->GetPosition().y, l_vBefore.y);
    Send(r_panel, QEvent::MouseButtonRelease, {100, 60}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(ItemSheetPreview, TwoDimensionalViewStopsIdleDrawingAndThreeDRestartsItForArmourOnly)
{
    Armour();
    auto l_pArmour = ArmourSheet(0);
    l_pArmour->FormShow();
    l_pArmour->show();
    // The radio buttons can be clicked only while their tab is current and the window is exposed,
    // hence the tab switch, the wait and the visibility check.
    l_pArmour->pgAdvanced->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l_pArmour.get()));
    ASSERT_TRUE(l_pArmour->rb2D->isVisible());
    EXPECT_TRUE(l_pArmour->IsIdleRendering());
    ClickRadio(l_pArmour->rb2D);
    EXPECT_FALSE(l_pArmour->IsIdleRendering());
    EXPECT_FALSE(l_pArmour->Preview3D);
    // For armour the way back to 3D starts the idle drawing again.
    ClickRadio(l_pArmour->rb3D);
    EXPECT_TRUE(l_pArmour->IsIdleRendering());

    auto l_pWeapon = Composite(123, 0);
    l_pWeapon->FormShow();
    l_pWeapon->show();
    l_pWeapon->pgAdvanced->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l_pWeapon.get()));
    ClickRadio(l_pWeapon->rb2D);
    EXPECT_FALSE(l_pWeapon->IsIdleRendering());
    ClickRadio(l_pWeapon->rb3D);
    // The weapon returns to the 3D view, as Preview3D shows, but its idle drawing stays off.
    EXPECT_FALSE(l_pWeapon->IsIdleRendering());
    EXPECT_TRUE(l_pWeapon->Preview3D);
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

}  // namespace
