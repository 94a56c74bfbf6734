// The door sheet and the sheet it builds on: the current hit points under new base hit points, the
// preview's mouse, the blueprint's naming and saving, the appearance lists, and the load screen
// picker.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cmath>
#include <ostream>
#include <vector>

#include "doorsheetfixture.h"
#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "platform/safewrite.h"
#include "qdtoolset/loadscreendialog.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/qtext.h"
#include "testsupport/tilesetwriter.h"

namespace {

using qdv::forms::Answer;
using qdv::test::DoorSheetFixture;
using qdv::test::DoorTwoDA;

// ---- Current hit points ----

struct HitPointCase {
    // Base and current hit points are the door's values before the sheet loads it. The type is the
    // door field's 16 bits, while the new value below is 32 bits wide like the number the edit
    // takes.
    int16_t nHP;
    int16_t nCurrent;
    int32_t nNewHP;
    // Current hit points after the write, cut down to a whole number. With 10 of 20 and a new base
    // of 35 the share is 10 * 35 / 20 = 17.5, so 17 is expected.
    int16_t nExpected;
};
// GoogleTest finds this by argument-dependent lookup and uses it for the parameter in failure
// messages. The second case prints as "10/20 -> 35".
void PrintTo(const HitPointCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.nCurrent << "/" << a_case.nHP << " -> " << a_case.nNewHP;
}

// Joins the door fixture with the case table, so that each table row runs with its own SetUp and
// work folder.
class SituatedDialog : public DoorSheetFixture, public ::testing::WithParamInterface<HitPointCase> {};

// Loads a door, changes nothing but the base hit points in the sheet, and writes back into the
// same door. A changed CurrentHP can therefore only come from the scaling.
TEST_P(SituatedDialog, CurrentHitPointsKeepTheirShareOfNewBaseHitPoints)
{
    const HitPointCase& r_case = GetParam();
    auto l_pSheet = NewSheet();
    TQDDoorInstance l_door;
    l_door.HP = r_case.nHP;
    l_door.CurrentHP = r_case.nCurrent;
    l_pSheet->LoadFromSituated(l_door);
    l_pSheet->fraSituatedBasic1->HP->SetValue(r_case.nNewHP);
    l_pSheet->WriteToSituated(l_door);
    EXPECT_EQ(l_door.HP, r_case.nNewHP);
    EXPECT_EQ(l_door.CurrentHP, r_case.nExpected);
}

// The cases cover a full door, a share that is rounded down, a share below one, and the two zeros.
// 5 of 20 under a new base of 1 gives 0.25, yet 1 is expected, so a door that had hit points left
// doesn't end at 0. A door already at 0 stays at 0.
INSTANTIATE_TEST_SUITE_P(Table, SituatedDialog,
                         ::testing::Values(HitPointCase{20, 20, 35, 35}, HitPointCase{20, 10, 35, 17},
                                           HitPointCase{20, 5, 1, 1}, HitPointCase{20, 0, 35, 0},
                                           // Base hit points of 0 give no share: the current ones stay.
                                           HitPointCase{0, 7, 35, 7}));

TEST_F(DoorSheetFixture, ATrapTypeWithoutItemKeepsTheStoredValue)
{
    auto l_pSheet = NewSheet();
    TQDDoorInstance l_door;
    // The fixture's traps.2da has rows 0 and 1, so 9 matches no item in the trap list and the
    // write has no selected row to take a value from.
    l_door.TrapType = 9;
    l_door.TrapFlag = 0;
    l_pSheet->LoadFromSituated(l_door);
    EXPECT_FALSE(l_pSheet->gbTrap->isEnabled()) << "not trapped: the trap settings are grey";
    l_pSheet->WriteToSituated(l_door);
    EXPECT_EQ(l_door.TrapType, 9);
    l_door.TrapType = 1;
    l_pSheet->LoadFromSituated(l_door);
    // The door is changed after loading, so the 1 expected below must have been written from the
    // sheet. Without this line a write that left the field alone would pass too.
    l_door.TrapType = 0;
    l_pSheet->WriteToSituated(l_door);
    EXPECT_EQ(l_door.TrapType, 1) << "the selected trap row is written";
}

// ---- Preview ----

class SituatedPreview : public DoorSheetFixture {
protected:
    // The blueprint has to be on disk before the sheet that opens it is made. The panel is sized
    // before the form is shown, and at 160 by 200 the point (80, 100) used by the mouse tests is
    // its centre.
    void SetUp() override
    {
        DoorSheetFixture::SetUp();
        WriteDoorBlueprint("demo_door");
        m_pSheet = BlueprintSheet("demo_door");
        m_pSheet->apAppearance->resize(160, 200);
        m_pSheet->FormShow();
    }
    void TearDown() override
    {
        // The sheet goes first because the base TearDown deletes each model left in the registry,
        // and the sheet still holds a preview object made from one of them.
        m_pSheet.reset();
        DoorSheetFixture::TearDown();
    }
    // A right-button move whose drag on the plane is exactly (dX, dZ), from the identity.
    Quaternion Drag(float a_fDx, float a_fDz, uint32_t a_nButtons)
    {
        // Starting from the identity makes the orientation returned at the end equal to the single
        // step the drag caused.
        m_pSheet->PreviewObject->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        // With no button down, the first move turns nothing and leaves in LastDragPoint the plane
        // point that belongs to pixel (80, 100).
        m_pSheet->DragButtons = 0;
        m_pSheet->apAppearanceMouseMove(80, 100);
        const float l_fX = m_pSheet->LastDragPoint[0];
        const float l_fZ = m_pSheet->LastDragPoint[1];
        // Moving the remembered point back by the wanted drag and then repeating the same pixel
        // gives a difference of exactly (a_fDx, a_fDz). The test thus needs no knowledge of how
        // the camera maps pixels to the plane. Index 0 is x and index 1 is z.
        m_pSheet->LastDragPoint[0] = l_fX - a_fDx;
        m_pSheet->LastDragPoint[1] = l_fZ - a_fDz;
        m_pSheet->DragButtons = a_nButtons;
        m_pSheet->apAppearanceMouseMove(80, 100);
        // Ends the drag, so that no button stays down for a later move.
        m_pSheet->apAppearanceMouseUp();
        return m_pSheet->PreviewObject->GetOrientation();
    }
    // Owned by the fixture and released in TearDown; a test may also release it earlier.
    std::unique_ptr<TdlgDoorEdit> m_pSheet;
};

// Checks the preview from its model name to its pixels, then that closing the form ends the idle
// rendering that was running after FormShow.
TEST_F(SituatedPreview, TheDoorModelPlaysClosedAndIsDrawn)
{
    ASSERT_NE(m_pSheet->PreviewObject, nullptr);
    EXPECT_STREQ(m_pSheet->PreviewObject->GetModelName(), "demo_door");
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    static_cast<void>(m_pSheet->PreviewObject->GetAnimationTime("closed", &l_fTime, &l_fLength));
    EXPECT_TRUE(m_pSheet->IsIdleRendering());
    // The image is read from the panel after this paint, so the pixels counted below belong to the
    // frame drawn here.
    m_pSheet->FormPaint();
    const QImage l_image = m_pSheet->apAppearance->GetImage();
    ASSERT_FALSE(l_image.isNull());
    int l_nDrawn = 0;
    for (int y = 0; y < l_image.height(); ++y) {
        for (int x = 0; x < l_image.width(); ++x) {
            const QColor l_colour = l_image.pixelColor(x, y);
            // A pixel counts as drawn when its red or blue is more than 4 away from the
            // background's 102: 107 counts, 106 does not. The tolerance absorbs small colour
            // differences in the rendered background.
            l_nDrawn += std::abs(l_colour.red() - 102) > 4 || std::abs(l_colour.blue() - 102) > 4 ? 1 : 0;
        }
    }
    EXPECT_GT(l_nDrawn, 0) << "the model shows against the grey background";
    m_pSheet->FormClose();
    EXPECT_FALSE(m_pSheet->IsIdleRendering());
}

struct DragCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
    const char* pName;
    // The drag is given in units of the preview plane, not in pixels; Drag() turns it into a mouse
    // move.
    float fDx;
    float fDz;
    // A mask of the sheet's kDrag bits, so two buttons can be held at once.
    uint32_t nButtons;
    // The expected step: about the up axis (z) or the world x axis, in degrees.
    bool bAboutUp;
    // Signed: a drag toward plus x turns by a negative angle about the up axis, and a drag toward
    // plus z by a positive angle about the x axis.
    float fDegrees;
};
void PrintTo(const DragCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class SituatedPreviewDrag : public SituatedPreview, public ::testing::WithParamInterface<DragCase> {};

// A turn by an angle about one axis is the quaternion with w = cos(angle / 2) and sin(angle / 2)
// on that axis. Since Drag() starts at the identity, the result can be compared with these two
// numbers directly.
TEST_P(SituatedPreviewDrag, OneFixedStepPerMove)
{
    const DragCase& r_case = GetParam();
    ASSERT_NE(m_pSheet->PreviewObject, nullptr);
    const Quaternion l_q = Drag(r_case.fDx, r_case.fDz, r_case.nButtons);
    // Converts degrees to radians and halves them. For -7.5 degrees this is about -0.0654, so w is
    // about 0.9979 and the axis part about -0.0654.
    const float l_fHalf = r_case.fDegrees * 0.017453292f / 2.0f;
    EXPECT_NEAR(l_q.w, std::cos(l_fHalf), 1e-5f);
    EXPECT_NEAR(r_case.bAboutUp ? l_q.z : l_q.x, std::sin(l_fHalf), 1e-5f);
    // The other axis must stay at zero: a move turns about one axis, even when the drag has a part
    // in both directions.
    EXPECT_NEAR(r_case.bAboutUp ? l_q.x : l_q.z, 0.0f, 1e-6f);
}

// The larger part of the drag picks the axis and its sign the direction, while its size has no
// effect: 0.5 and 0.25 both give 7.5 degrees. In the Diagonal case the parts are equal and the
// turn about the up axis wins. With both buttons down the sheet turns the model as with the right
// one alone.
INSTANTIATE_TEST_SUITE_P(
    Mouse, SituatedPreviewDrag,
    ::testing::Values(DragCase{"TowardPlusX", 0.5f, 0.125f, TdlgSituatedEdit::kDragRight, true, -7.5f},
                      DragCase{"TowardMinusX", -0.5f, 0.125f, TdlgSituatedEdit::kDragRight, true, 7.5f},
                      DragCase{"Up", 0.125f, 0.5f, TdlgSituatedEdit::kDragRight, false, 5.625f},
                      DragCase{"Down", 0.125f, -0.5f, TdlgSituatedEdit::kDragRight, false, -5.625f},
                      DragCase{"Diagonal", 0.25f, 0.25f, TdlgSituatedEdit::kDragRight, true, -7.5f},
                      DragCase{"BothButtons", 0.5f, 0.0f, TdlgSituatedEdit::kDragRight | TdlgSituatedEdit::kDragLeft,
                               true, -7.5f}),
    [](const ::testing::TestParamInfo<DragCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(SituatedPreview, LeftDragMovesAndWheelStopsAtHalfAUnit)
{
    ASSERT_NE(m_pSheet->PreviewObject, nullptr);
    // A first move without buttons records the plane point, as in Drag(); the shift by 0.5 below
    // is then the whole drag.
    m_pSheet->apAppearanceMouseMove(80, 100);
    const Vector l_vBefore = m_pSheet->PreviewObject->GetPosition();
    m_pSheet->LastDragPoint[0] -= 0.5f;
    m_pSheet->DragButtons = TdlgSituatedEdit::kDragLeft;
    m_pSheet->apAppearanceMouseMove(80, 100);
    EXPECT_NEAR(m_pSheet->PreviewObject->GetPosition().x - l_vBefore.x, 0.5f, 1e-5f);
    // The drag happens in the x and z plane, so the height must come back bit for bit, without a
    // tolerance.
    EXPECT_EQ(m_pSheet->PreviewObject->GetPosition().y, l_vBefore.y);

    Camera* l_pCamera = m_pSheet->apAppearance->GetCamera();
    // Wheel down adds 0.3 to y. The same step up from 0.7 would give 0.4, which lies below the
    // limit, so the camera stops at 0.5, stays there on the next step, and one step down then
    // gives 0.8.
    l_pCamera->SetPosition(0.0f, 0.7f, 4.0f);
    m_pSheet->apAppearanceMouseWheelUp();
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().y, 0.5f);
    m_pSheet->apAppearanceMouseWheelUp();
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().y, 0.5f);
    m_pSheet->apAppearanceMouseWheelDown();
    EXPECT_FLOAT_EQ(l_pCamera->GetPosition().y, 0.8f);
}

TEST_F(SituatedPreview, ThePickThresholdIsOneWhileTheSheetLives)
{
    // The threshold is global and the sheet made in SetUp has already changed it. That sheet has
    // to go before 0.25 is set, or its destructor would run later and interfere with the value
    // under test.
    m_pSheet.reset();
    SetPickThreshold(0.25f);
    {
        // The inner scope ends the sheet's life before the last check, which shows that its
        // destructor puts back the value found at construction.
        auto l_pSheet = NewSheet();
        EXPECT_FLOAT_EQ(GetPickThreshold(), 1.0f);
    }
    EXPECT_FLOAT_EQ(GetPickThreshold(), 0.25f);
}

// ---- Saving ----

class BlueprintSaving : public DoorSheetFixture {
protected:
    // A name as a loaded blueprint may carry it: typing would have filtered it.
    static void SetLoadedName(TdlgDoorEdit& r_sheet, const char* a_pName)
    {
        // Blocks the edit's signals until this function returns, so the handlers that filter typed
        // text don't run and a name such as "My Door" keeps its space and capitals until OK is
        // clicked.
        const QSignalBlocker l_block(r_sheet.fraSituatedAdvanced1->eTemplate);
        r_sheet.fraSituatedAdvanced1->eTemplate->setText(QString::fromLatin1(a_pName));
    }
};

// A new sheet has no palette category until SetPaletteId is called, which is why the other saving
// tests that make a new sheet call it first.
TEST_F(BlueprintSaving, NoCategoryIsRefusedAndNothingIsWritten)
{
    auto l_pSheet = NewSheet();
    EXPECT_EQ(l_pSheet->fraSituatedAdvanced1->eTemplate->text(), QStringLiteral("door001"));
    l_pSheet->bOKClick();
    // The fixture's talk table has no entry 67083, and such a number shows as "#" and the number.
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67083")});
    EXPECT_FALSE(WorkFileExists("door001.utd"));
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
}

TEST_F(BlueprintSaving, ACopyOntoAnExistingBlueprintIsRefusedBeforeAnyQuestion)
{
    WriteDoorBlueprint("qd_door01");
    auto l_pSheet = BlueprintSheet("qd_door01", 1);
    EXPECT_EQ(l_pSheet->fraSituatedAdvanced1->eTemplate->text(), QStringLiteral("door002"));
    EXPECT_FALSE(l_pSheet->fraSituatedAdvanced1->eTemplate->isReadOnly());
    // The copy starts with a name of its own in a writable edit; here it is set back to the name
    // of the blueprint it was copied from.
    l_pSheet->fraSituatedAdvanced1->eTemplate->setText(QStringLiteral("qd_door01"));
    l_pSheet->bOKClick();
    // An assertion rather than an expectation, since reading entry 0 of an empty list would crash
    // the test.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#57960"));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("#57961"));
}

TEST_F(BlueprintSaving, ACleanedNameAnsweredYesIsSavedUnderItOrTheNextFreeName)
{
    // The free case runs first and itself saves "mydoor". The second pass writes that blueprint
    // anew, so it doesn't depend on the first one having succeeded.
    for (bool l_bTaken : {false, true}) {
        SCOPED_TRACE(l_bTaken ? "taken" : "free");
        if (l_bTaken) {
            WriteDoorBlueprint("mydoor");
        }
        // The prompter is shared by both passes; messages and answers of the first must not reach
        // the second.
        m_prompter.Clear();
        auto l_pSheet = NewSheet();
        l_pSheet->SetPaletteId(1);
        SetLoadedName(*l_pSheet, "My Door");
        // The answer is queued before the click because the question is asked and answered inside
        // bOKClick.
        m_prompter.Answer(Answer::kYes);
        l_pSheet->bOKClick();
        // "My Door" loses its space and capitals and becomes "mydoor". When a blueprint of that
        // name exists, a three-digit number is added, which gives "mydoor001".
        const char* l_pExpected = l_bTaken ? "mydoor001" : "mydoor";
        EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
        EXPECT_STREQ(l_pSheet->BlueprintResRef.GetResRefStr().CStr(), l_pExpected);
        // Both spellings of the extension are accepted, since on a file system that tells case
        // apart only one of them exists.
        EXPECT_TRUE(WorkFileExists(std::string(l_pExpected) + ".UTD") ||
                    WorkFileExists(std::string(l_pExpected) + ".utd"));
    }
}

TEST_F(BlueprintSaving, NoToTheCleanedNameStaysOpenWithoutAFurtherMessage)
{
    auto l_pSheet = NewSheet();
    l_pSheet->SetPaletteId(1);
    SetLoadedName(*l_pSheet, "My Door");
    m_prompter.Answer(Answer::kNo);
    l_pSheet->bOKClick();
    // The one prompt is the question about the cleaned name; refusing it ends the save without an
    // error message.
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
}

TEST_F(BlueprintSaving, WithoutSaveToDiskOkWritesNothing)
{
    auto l_pSheet = NewSheet();
    l_pSheet->SetPaletteId(1);
    // The category is set, so OK gets past that check and is accepted; the missing file is then
    // due to this flag alone.
    l_pSheet->SaveToDisk = false;
    l_pSheet->bOKClick();
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    EXPECT_FALSE(WorkFileExists("door001.UTD") || WorkFileExists("door001.utd"));
}

TEST_F(BlueprintSaving, AFailedWriteIsReportedWithThePathAndLeavesNoName)
{
    auto l_pSheet = NewSheet();
    l_pSheet->SetPaletteId(1);
    {
        // The forced write failure lasts only for this scope, so it hits the save started by OK
        // and not the file work of the checks or of TearDown.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kWrite);
        l_pSheet->bOKClick();
    }
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    // The fixture defines text 8129 as "#8129 %s". The space after the number shows that the
    // format was filled in, and the next check that the path was put there.
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.startsWith(QStringLiteral("#8129 ")));
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("door001")));
    EXPECT_FALSE(l_pSheet->BlueprintResRef.IsValid());
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
}

TEST_F(BlueprintSaving, UpdateInstancesShowsOnlyForAnExistingBlueprint)
{
    WriteDoorBlueprint("qd_door01");
    // Declared before the list because the "placed" sheet keeps a pointer to it and is destroyed
    // first.
    TQDDoorInstance l_placed;
    // Built by appending inside a lambda: a braced list would have to copy its elements, and
    // unique_ptr can't be copied.
    const std::vector<std::pair<const char*, std::unique_ptr<TdlgDoorEdit>>> l_sheets = [&] {
        std::vector<std::pair<const char*, std::unique_ptr<TdlgDoorEdit>>> l_list;
        l_list.emplace_back("new", NewSheet());
        l_list.emplace_back("copy", BlueprintSheet("qd_door01", 1));
        l_list.emplace_back("placed", std::make_unique<TdlgDoorEdit>(nullptr, 0, &l_placed, CResRef(), CTavString(),
                                                                     nullptr));
        l_list.emplace_back("blueprint", BlueprintSheet("qd_door01"));
        return l_list;
    }();
    for (const auto& [l_pName, l_pSheet] : l_sheets) {
        SCOPED_TRACE(l_pName);
        // The sheets are never shown, so isVisible() would be false for each of them. isHidden()
        // tells whether the button itself was hidden.
        EXPECT_EQ(!l_pSheet->fraSituatedAdvanced1->bUpdateInstancesInArea->isHidden(),
                  std::string(l_pName) == "blueprint");
    }
}

// ---- Appearances ----

class DoorDialog : public DoorSheetFixture {
protected:
    // Returns the table row stored with each item, in the order of the list, so one comparison
    // covers both the choice of rows and their sorting.
    static std::vector<int32_t> Rows(QComboBox* a_pCombo)
    {
        std::vector<int32_t> l_rows;
        for (int l_n = 0; l_n < a_pCombo->count(); ++l_n) {
            l_rows.push_back(a_pCombo->itemData(l_n).toInt());
        }
        return l_rows;
    }
};

TEST_F(DoorDialog, ATilesetListsItsRowsEveryInvisibleAndEveryUntiledOneWithRowZeroFirst)
{
    auto l_pSheet = NewSheet("ttr01");
    // After row 0 the rows follow by name: Beta 3, Delta 5, Gamma 4, Zeta 1. Beta is of another
    // tileset but invisible, Delta names TTR01 in TileSet1, and Gamma has no tileset. Alpha 2 is
    // visible and belongs to TCN01, so it is left out here and appears only without a tileset.
    EXPECT_EQ(Rows(l_pSheet->fraSituatedBasic1->cbAppearanceType), (std::vector<int32_t>{0, 3, 5, 4, 1}));
    auto l_pAll = NewSheet();
    EXPECT_EQ(Rows(l_pAll->fraSituatedBasic1->cbAppearanceType), (std::vector<int32_t>{0, 2, 3, 5, 4, 1}));
    // Generic doors are sorted by name as well: Open, row 1, comes before Plain, row 0.
    EXPECT_EQ(Rows(l_pAll->cbGenericType), (std::vector<int32_t>{1, 0}));
}

TEST_F(DoorDialog, AnUnlistedAppearanceAsksForModelZeroAndSaysItIsMissing)
{
    TQDDoorInstance l_door;
    // Row 2 is a visible door of TCN01, so the list for ttr01 has no item for it and the index is
    // -1.
    l_door.Appearance = 2;
    TdlgDoorEdit l_sheet(nullptr, 0, &l_door, CResRef(), CTavString("ttr01"), nullptr);
    EXPECT_EQ(l_sheet.fraSituatedBasic1->cbAppearanceType->currentIndex(), -1);
    EXPECT_FALSE(l_sheet.fraSituatedBasic1->cbAppearanceType->isEnabled()) << "a placed door keeps its appearance";
    l_sheet.BuildPreview();
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67117")});
    EXPECT_EQ(l_sheet.PreviewObject, nullptr);
}

// Row 0 of the door types takes its look from the generic door table, so the generic list is
// enabled there and grey for row 4.
TEST_F(DoorDialog, ADoorWithoutVisibleModelShowsOpenGreyAndGenericFollowsAppearance)
{
    TQDDoorInstance l_door;
    l_door.Appearance = 0;
    l_door.GenericType = 1;
    l_door.VisibleModel = 0;
    TdlgDoorEdit l_sheet(nullptr, 0, &l_door, CResRef(), CTavString(), nullptr);
    EXPECT_EQ(l_sheet.fraSituatedAdvanced1->cbOpenState->currentData().toInt(), 1);
    EXPECT_FALSE(l_sheet.fraSituatedAdvanced1->cbOpenState->isEnabled());
    EXPECT_TRUE(l_sheet.cbGenericType->isEnabled());
    // The same sheet is loaded again, so the list must follow the new appearance and not keep its
    // state from construction.
    l_door.Appearance = 4;
    l_sheet.LoadFromDoor(l_door);
    EXPECT_FALSE(l_sheet.cbGenericType->isEnabled());
}

// A field on which the doors agree is shown, and a differing one is shown empty. On writing, an
// untouched differing field leaves each door's value alone, while a value set in the sheet goes to
// both doors.
TEST_F(DoorDialog, SeveralDoorsWriteOnlyTheirOwnListAndKeepWhatDiffers)
{
    TQDDoorInstance l_first;
    TQDDoorInstance l_second;
    TQDDoorInstance l_other;
    l_first.LinkedTo = CTavString("a");
    l_second.LinkedTo = CTavString("b");
    l_first.LinkedToFlags = 1;
    l_second.LinkedToFlags = 2;
    l_other.LoadScreenID = 7;
    TdlgDoorEdit l_sheet(nullptr, 0, &l_first, CResRef(), CTavString(), nullptr);
    // The sheet was made with the first door alone, so LoadFromDoors has to run after this call to
    // compare the two.
    l_sheet.AddDoor(&l_second);
    l_sheet.LoadFromDoors();
    EXPECT_TRUE(l_sheet.eLinkedTo->text().isEmpty());
    EXPECT_EQ(l_sheet.LoadScreenId, 0);
    // Both doors start with the same load screen, shown as 0; the 3 set here must reach the two of
    // them.
    l_sheet.LoadScreenId = 3;
    l_sheet.WriteToDoors();
    EXPECT_STREQ(l_first.LinkedTo.CStr(), "a");
    EXPECT_STREQ(l_second.LinkedTo.CStr(), "b");
    EXPECT_EQ(l_second.LinkedToFlags, 2) << "no kind checked: each keeps its own";
    EXPECT_EQ(l_second.LoadScreenID, 3);
    EXPECT_EQ(l_other.LoadScreenID, 7) << "a door of the area the sheet was not given";
}

// ---- Load screens ----

class LoadScreen : public DoorSheetFixture {
protected:
    void SetUp() override
    {
        DoorSheetFixture::SetUp();
        // Row 0 has no picture, rows 1 and 3 name the same tileset in different case, and row 2
        // belongs to another one.
        ASSERT_TRUE(WriteWorkFile("loadscreens.2da",
                                  DoorTwoDA("Label StrRef BMPResRef TileSet",
                                            "0 Default **** **** ****\n1 Yard 7001 ls_yard TTR01\n"
                                            "2 Cave 7002 ls_cave tcn01\n3 Narrow **** ls_thin ttr01\n")));
        // A thumbnail is named after the picture with an "s" added. The widths 128 and 127 lie on
        // either side of the limit for being listed.
        for (const auto& [l_pName, l_nWidth] : {std::pair<const char*, int>{"ls_yards", 128}, {"ls_caves", 128},
                                                {"ls_thins", 127}}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".tga",
                                      qdv::test::TargaImage(l_nWidth, 64, 3, std::vector<uint8_t>(l_nWidth * 64 * 3, 90))));
        }
        // The full picture is filled with 200 and the thumbnails with 90, so a single pixel tells
        // which one was drawn.
        ASSERT_TRUE(WriteWorkFile("ls_yard.tga",
                                  qdv::test::TargaImage(512, 512, 3, std::vector<uint8_t>(512 * 512 * 3, 200))));
    }
    // Gives the table row kept in each list item. It differs from the item's position, because
    // rows without a usable thumbnail are skipped.
    static std::vector<int32_t> Listed(const TdlgLoadScreen& a_picker)
    {
        std::vector<int32_t> l_rows;
        for (int l_n = 0; l_n < a_picker.lvLoadScreens->count(); ++l_n) {
            l_rows.push_back(a_picker.lvLoadScreens->item(l_n)->data(Qt::UserRole).toInt());
        }
        return l_rows;
    }
};

TEST_F(LoadScreen, RandomGreysTheListAndOkAnswersZero)
{
    TdlgLoadScreen l_picker(nullptr);
    l_picker.SetSelection(0);
    l_picker.FormShow();
    EXPECT_TRUE(l_picker.xbRandom->isChecked());
    EXPECT_FALSE(l_picker.lvLoadScreens->isEnabled());
    EXPECT_EQ(Listed(l_picker), (std::vector<int32_t>{1, 2})) << "a thumbnail 127 wide is left out";
    l_picker.xbRandom->setChecked(false);
    EXPECT_TRUE(l_picker.lvLoadScreens->isEnabled());
    // List position 0 holds table row 1, and CurrentRow() answers with the table row.
    l_picker.lvLoadScreens->setCurrentRow(0);
    EXPECT_EQ(l_picker.CurrentRow(), 1);
    // A row is still selected when the box is checked again; the box wins and the selection is 0.
    l_picker.xbRandom->setChecked(true);
    CTavString l_sName;
    EXPECT_EQ(l_picker.GetSelection(&l_sName, false), 0);
    EXPECT_STREQ(l_sName.CStr(), "Default");
    // The flag changes only the name given for row 0: the table's label without it, the talk
    // table's text 63795 with it.
    EXPECT_EQ(l_picker.GetSelection(&l_sName, true), 0);
    EXPECT_STREQ(l_sName.CStr(), "Random transition");
}

TEST_F(LoadScreen, NamesOfNumbersAndThePreviewHalves)
{
    EXPECT_STREQ(GetLoadScreenName(0, true).CStr(), "Random transition");
    EXPECT_STREQ(GetLoadScreenName(0, false).CStr(), "Default");
    // Row 1 has the label "Yard" and the text number 7001, and the text is preferred.
    EXPECT_STREQ(GetLoadScreenName(1, true).CStr(), "Courtyard");
    TdlgLoadScreen l_picker(nullptr);
    l_picker.SetSelection(1);
    l_picker.FormShow();
    const QImage& r_preview = l_picker.PreviewImage();
    EXPECT_EQ(r_preview.width(), 800);
    EXPECT_EQ(r_preview.pixelColor(10, 10).red(), 200);
    // The picture is 512 wide and the preview 800, so the second copy starts at 800 - 512 = 288
    // and its last column, 511, falls on x 799.
    EXPECT_EQ(r_preview.pixelColor(799, 255).red(), 200) << "the picture again from x 288";
}
TEST_F(LoadScreen, TheTilesetFilterIgnoresCase)
{
    // The tileset list needs these files: without ttr01.set there would be no item for the filter
    // to select.
    ASSERT_TRUE(WriteWorkFile("ttr01.set", qdv::test::TileSetWriter().Set("GENERAL", "Name", "Rural").Build()));
    ASSERT_TRUE(WriteWorkFile("tcn01.set", qdv::test::TileSetWriter().Set("GENERAL", "Name", "City").Build()));
    TdlgLoadScreen l_picker(nullptr);
    l_picker.SetTileSetFilter(CTavString("TTR01"));
    EXPECT_TRUE(l_picker.xbFilterTileSet->isChecked());
    EXPECT_TRUE(l_picker.cbTileSet->isEnabled());
    ASSERT_GE(l_picker.cbTileSet->currentIndex(), 0);
    l_picker.SetSelection(1);
    l_picker.FormShow();
    // Row 3 also belongs to ttr01, but its thumbnail is too narrow, so row 1 alone is left.
    EXPECT_EQ(Listed(l_picker), (std::vector<int32_t>{1})) << "TTR01 and ttr01 are one tileset; tcn01 is not";
}

}  // namespace
