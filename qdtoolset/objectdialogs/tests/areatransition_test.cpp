// The area transition dialog on a module of two areas written into the work folder, and the
// transition scripts it writes:
//
//   area_a (4 x 4 tiles)   trigger tr_here (type 1, 2 x 2 at (10, 10)), door door_a, generic
//                          trigger tr_trap (type 0, never offered)
//   area_b (no size)       trigger tr_there (type 1, 4 x 4 at (20, 20) on ground height 1),
//                          trigger tr_late overlapping it, door door_b, waypoint wp_b
//
// The door sheet's own use of the dialog (Setup Area Transition, OnClick "Edit") runs on the same
// module, with the area's scene a ground of the test's own height.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/situatedframescripts.h"
#include "sheetfixture.h"
#include "tavbase/resgff.h"
#include "testsupport/groundscene.h"

namespace {

using qdv::forms::Answer;

// The points are offsets from the trigger's position, so a size of 4 at (20, 20) covers 20 to 24
// on both axes. The file's list takes ownership; the returned pointer is borrowed and good only as
// long as the file holds the trigger.
TQDTriggerInstance* AddTrigger(TGITFile& r_file, const char* a_pTag, int32_t a_nType, float a_fX, float a_fY,
                               float a_fSize, float a_fGround)
{
    auto* l_pTrigger = new TQDTriggerInstance();
    l_pTrigger->Tag = CTavString(a_pTag);
    l_pTrigger->Type = a_nType;
    l_pTrigger->m_vPosition = Vector{a_fX, a_fY, a_fGround};
    l_pTrigger->m_lPoints = {
        {0.0f, 0.0f, 0.0f}, {a_fSize, 0.0f, 0.0f}, {a_fSize, a_fSize, 0.0f}, {0.0f, a_fSize, 0.0f}};
    // No ground is at hand to drape on, so the draped outline is the flat one. The bounds are
    // refreshed last, once the position and both outlines are set.
    l_pTrigger->m_lDrapedPoints = l_pTrigger->m_lPoints;
    l_pTrigger->UpdateBounds();
    r_file.Triggers.emplace_back(l_pTrigger);
    return l_pTrigger;
}

// The door goes in without a link, which the tests below rely on when they expect an empty
// LinkedTo or a single question on OK.
void AddDoor(TGITFile& r_file, const char* a_pTag, float a_fX, float a_fY)
{
    auto* l_pDoor = new TQDDoorInstance();
    l_pDoor->Tag = CTavString(a_pTag);
    l_pDoor->m_vPosition = Vector{a_fX, a_fY, 0.0f};
    r_file.Doors.emplace_back(l_pDoor);
}

// Two areas lie on disk, and m_current plays the area that is open in the toolset. Tests can
// therefore check a link in two places: in memory through m_current, and in the files by loading
// them again.
class AreaTransition : public qdv::test::SheetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        SheetFixture::SetUp();
        // The entry holds two %s, which the relink question fills with the source's tag and its
        // present target. Texts without an entry show up as their number, such as "#63391".
        UseTalkTable({{66911, "#66911 %s %s"}});
        WriteArea("area_a", 4, 4);
        WriteArea("area_b", -1, -1);
        {
            TGITFile l_a;
            l_a.SelectHandlers(0);
            AddTrigger(l_a, "tr_here", 1, 10.0f, 10.0f, 2.0f, 0.0f);
            AddTrigger(l_a, "tr_trap", 0, 30.0f, 30.0f, 2.0f, 0.0f);
            AddDoor(l_a, "door_a", 5.0f, 5.0f);
            // Save is handed the .are path of the area these instances belong to. The size written
            // there before is still what the dialog reads, as the size test shows with its width
            // of 4.
            ASSERT_TRUE(l_a.Save(CTavString(m_install.Path(std::string(kWorkFolder) + "/area_a.are").c_str())));
            TGITFile l_b;
            l_b.SelectHandlers(0);
            AddTrigger(l_b, "tr_there", 1, 20.0f, 20.0f, 4.0f, 1.0f);
            AddTrigger(l_b, "tr_late", 1, 22.0f, 22.0f, 4.0f, 1.0f);
            AddDoor(l_b, "door_b", 2.0f, 3.0f);
            // With one waypoint in area_b from the start, a count that is still 1 after linking
            // shows that no landing waypoint was added.
            auto* l_pWaypoint = new TQDWaypointInstance();
            l_pWaypoint->Tag = CTavString("wp_b");
            l_b.Waypoints.emplace_back(l_pWaypoint);
            ASSERT_TRUE(l_b.Save(CTavString(m_install.Path(std::string(kWorkFolder) + "/area_b.are").c_str())));
        }
        // The lookup by resource name has to learn of the new files before Load asks for area_a.
        // Each TGITFile in these tests also gets SelectHandlers before it is saved or loaded.
        RescanWorkFolder();
        m_current.SelectHandlers(0);
        m_current.Load(CResRef("area_a"));
        // The tests take Doors[0] and Triggers[0] without a check of their own, so the counts are
        // settled here. Triggers[0] is tr_here, because it was added before tr_trap.
        ASSERT_EQ(m_current.Doors.size(), 1u);
        ASSERT_EQ(m_current.Triggers.size(), 2u);
    }
    void TearDown() override
    {
        // The instances are let go before the base fixture takes down what it set up in front of
        // them.
        m_current.Clear();
        SheetFixture::TearDown();
    }
    // Writes the least an area needs here: a tag and, unless the width is negative, its size. A
    // failed ASSERT leaves this helper only, so the calling code still runs on, though the test
    // counts as failed.
    void WriteArea(const char* a_pName, int32_t a_nWidth, int32_t a_nHeight)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_NE(l_gff.CreateGFFFile(&l_top, CTavString("ARE "), CTavString("V3.2")), 0);
        if (a_nWidth >= 0) {
            l_gff.WriteFieldINT(&l_top, a_nWidth, "Width");
            l_gff.WriteFieldINT(&l_top, a_nHeight, "Height");
        }
        l_gff.WriteFieldCTavString(&l_top, CTavString(a_pName), "Tag");
        std::vector<uint8_t> l_bytes;
        ASSERT_TRUE(l_gff.SaveToBuffer(l_bytes));
        ASSERT_TRUE(WriteWorkFile(std::string(a_pName) + ".are", std::string(l_bytes.begin(), l_bytes.end())));
    }
    // The dialog is never shown: tests set its controls and call its handlers themselves. It
    // writes the link into a_pSource itself, so the source has to outlive it. The last null stands
    // where the ground scene goes, so landing heights come from the trigger's box.
    std::unique_ptr<TdlgAreaTransition> Dialog(TQDBase* a_pSource)
    {
        auto l_pDialog = std::make_unique<TdlgAreaTransition>(nullptr, nullptr, a_pSource, nullptr);
        l_pDialog->SetCurrentArea(CResRef("area_a"), &m_current, nullptr);
        return l_pDialog;
    }
    // Each combo item carries its index in AreaNames() as data, so the row is looked up by that
    // data and not taken to equal the index. The change handler is then called by hand to load the
    // area's contents.
    static void ChooseArea(TdlgAreaTransition& r_dialog, const char* a_pName)
    {
        const int l_nIndex = r_dialog.AreaNames().indexOf(QString::fromLatin1(a_pName));
        r_dialog.cbAreas->setCurrentIndex(r_dialog.cbAreas->findData(l_nIndex));
        r_dialog.cbAreasChange();
    }
    // Gives the position in the dialog's own list, which is what SelectTargetIndex takes and
    // PickTriggerAlongRay returns. -1 means the tag is not there, and is also the picker's answer
    // for a ray that hits nothing.
    static int IndexOfTag(const std::vector<TQDTriggerInstance*>& a_list, const char* a_pTag)
    {
        for (size_t l_n = 0; l_n < a_list.size(); ++l_n) {
            if (a_list[l_n]->Tag == a_pTag) {
                return static_cast<int>(l_n);
            }
        }
        return -1;
    }
    // Returns the first waypoint with the tag, or null. The file keeps ownership, so the pointer
    // must not be used after the file is cleared or gone.
    static const TQDWaypointInstance* FindWaypoint(const TGITFile& a_file, const char* a_pTag)
    {
        for (const auto& l_pWaypoint : a_file.Waypoints) {
            if (l_pWaypoint->Tag == a_pTag) {
                return l_pWaypoint.get();
            }
        }
        return nullptr;
    }
    // The dialog gets the address of this object, so links and landing waypoints made in area_a
    // appear here at once, without a reload.
    TGITFile m_current;
};

TEST_F(AreaTransition, TriggerToTriggerBothWaysMakesLandingWaypointsInBothAreas)
{
    TQDTriggerInstance* l_pSource = m_current.Triggers[0].get();
    auto l_pDialog = Dialog(l_pSource);
    EXPECT_TRUE(l_pDialog->rbTargetTrigger->isChecked());
    EXPECT_TRUE(l_pDialog->rbBothWays->isChecked());
    ASSERT_EQ(l_pDialog->AreaNames().size(), 2);
    ChooseArea(*l_pDialog, "area_b");
    l_pDialog->SelectTargetIndex(IndexOfTag(l_pDialog->TargetTriggers(), "tr_there"));
    // One yes is enough because the source has no link yet; a source that is already linked draws
    // a second question.
    m_prompter.Answer(Answer::kYes);
    l_pDialog->bOKClick();
    EXPECT_EQ(l_pDialog->result(), QDialog::Accepted);
    // A trigger is reached through a waypoint named "WP_" plus its tag, and such a link has kind
    // 2. A door is named directly, with kind 1.
    EXPECT_STREQ(l_pSource->LinkedTo.CStr(), "WP_tr_there");
    EXPECT_EQ(l_pSource->LinkedToFlags, 2);

    // Both areas are loaded afresh, so the checks below see what was written to disk and not the
    // objects the dialog worked on.
    RescanWorkFolder();
    TGITFile l_here;
    l_here.SelectHandlers(0);
    l_here.Load(CResRef("area_a"));
    TGITFile l_there;
    l_there.SelectHandlers(0);
    l_there.Load(CResRef("area_b"));
    const TQDWaypointInstance* l_pLanding = FindWaypoint(l_there, "WP_tr_there");
    ASSERT_NE(l_pLanding, nullptr);
    // The landing is the middle of the target's box: 20 + 4 / 2 = 22 on both axes. The trigger is
    // flat at height 1, so the centre lies at 1 as well.
    EXPECT_NEAR(l_pLanding->m_vPosition.x, 22.0f, 0.05f);
    EXPECT_NEAR(l_pLanding->m_vPosition.y, 22.0f, 0.05f);
    EXPECT_NEAR(l_pLanding->m_vPosition.z, 1.0f, 0.05f) << "at the box centre's height";
    ASSERT_NE(FindWaypoint(l_here, "WP_tr_here"), nullptr);
    for (const auto& l_pTrigger : l_there.Triggers) {
        if (l_pTrigger->Tag == "tr_there") {
            EXPECT_STREQ(l_pTrigger->LinkedTo.CStr(), "WP_tr_here");
            EXPECT_EQ(l_pTrigger->LinkedToFlags, 2);
        }
    }
    for (const auto& l_pTrigger : l_here.Triggers) {
        if (l_pTrigger->Tag == "tr_here") {
            EXPECT_STREQ(l_pTrigger->LinkedTo.CStr(), "WP_tr_there") << "the current area's file was written";
        }
    }
}

TEST_F(AreaTransition, DoorToDoorLinksKindOneWithoutWaypoints)
{
    // This source belongs to no area list, so the way back can only be checked in area_b's file.
    TQDDoorInstance l_source;
    l_source.Tag = CTavString("door_src");
    auto l_pDialog = Dialog(&l_source);
    // The kind of source picks the kind of target to begin with: a door starts on doors, as a
    // trigger starts on triggers.
    EXPECT_TRUE(l_pDialog->rbTargetDoor->isChecked());
    ChooseArea(*l_pDialog, "area_b");
    ASSERT_EQ(l_pDialog->TargetDoors().size(), 1u);
    l_pDialog->SelectTargetIndex(0);
    m_prompter.Answer(Answer::kYes);
    l_pDialog->bOKClick();
    EXPECT_STREQ(l_source.LinkedTo.CStr(), "door_b");
    EXPECT_EQ(l_source.LinkedToFlags, 1);
    RescanWorkFolder();
    TGITFile l_there;
    l_there.SelectHandlers(0);
    l_there.Load(CResRef("area_b"));
    ASSERT_EQ(l_there.Doors.size(), 1u);
    EXPECT_STREQ(l_there.Doors[0]->LinkedTo.CStr(), "door_src");
    EXPECT_EQ(l_there.Doors[0]->LinkedToFlags, 1);
    // The one waypoint is wp_b from SetUp.
    EXPECT_EQ(l_there.Waypoints.size(), 1u);
}

TEST_F(AreaTransition, WaypointTargetsLinkOneWayAndOneWayModeKeepsTheOthersOff)
{
    TQDDoorInstance l_source;
    auto l_pDialog = Dialog(&l_source);
    l_pDialog->rbTargetWaypoint->setChecked(true);
    // In Qt setChecked does not emit clicked, so the handler has to be called after each change of
    // the target type.
    l_pDialog->rbTargetTypeClick();
    EXPECT_TRUE(l_pDialog->rbCurrentToTarget->isChecked());
    EXPECT_FALSE(l_pDialog->rbBothWays->isEnabled());
    EXPECT_FALSE(l_pDialog->rbTargetToCurrent->isEnabled());
    l_pDialog->rbTargetDoor->setChecked(true);
    l_pDialog->rbTargetTypeClick();
    EXPECT_TRUE(l_pDialog->rbBothWays->isEnabled());
    EXPECT_TRUE(l_pDialog->rbCurrentToTarget->isChecked()) << "the choice stays";
    // The one way limit has to win over the target type: a trigger as target would otherwise make
    // the other two directions available again.
    l_pDialog->SetOneWayOnly(true);
    l_pDialog->rbTargetTrigger->setChecked(true);
    l_pDialog->rbTargetTypeClick();
    EXPECT_FALSE(l_pDialog->rbBothWays->isEnabled());
    EXPECT_FALSE(l_pDialog->rbTargetToCurrent->isEnabled());
}

TEST_F(AreaTransition, OnlyTransitionTriggersAreOfferedAndTheLaterOverlappingOneIsPicked)
{
    TQDDoorInstance l_source;
    auto l_pDialog = Dialog(&l_source);
    // No area has been chosen yet, so this is the list of area_a, where the dialog starts: tr_here
    // counts and tr_trap does not.
    EXPECT_EQ(l_pDialog->TargetTriggers().size(), 1u) << "the generic trigger is left out";
    ChooseArea(*l_pDialog, "area_b");
    const Vector l_vDown{0.0f, 0.0f, -1.0f};
    // The rays fall straight down from height 50. The point (23, 23) lies in both squares, 20 to
    // 24 and 22 to 26, and the trigger later in the list wins. (21, 21) lies in tr_there alone,
    // and (1, 1) in neither.
    EXPECT_EQ(l_pDialog->PickTriggerAlongRay(Vector{23.0f, 23.0f, 50.0f}, l_vDown),
              IndexOfTag(l_pDialog->TargetTriggers(), "tr_late"));
    EXPECT_EQ(l_pDialog->PickTriggerAlongRay(Vector{21.0f, 21.0f, 50.0f}, l_vDown),
              IndexOfTag(l_pDialog->TargetTriggers(), "tr_there"));
    EXPECT_EQ(l_pDialog->PickTriggerAlongRay(Vector{1.0f, 1.0f, 50.0f}, l_vDown), -1);
}

TEST_F(AreaTransition, AreaSizesDefaultToSixAndUnreadableAreasAreReported)
{
    TQDDoorInstance l_source;
    auto l_pDialog = Dialog(&l_source);
    EXPECT_EQ(l_pDialog->TargetWidth(), 4);
    ChooseArea(*l_pDialog, "area_b");
    // The file of area_b has no Width or Height field, and each missing one reads as 6.
    EXPECT_EQ(l_pDialog->TargetWidth(), 6);
    EXPECT_EQ(l_pDialog->TargetHeight(), 6);
    // Sizes are held within 2 to 32, so a width of 90 becomes 32 and a height of 1 becomes 2. The
    // area is loaded by name, without going through the combo.
    WriteArea("area_c", 90, 1);
    EXPECT_TRUE(l_pDialog->LoadTargetArea(CResRef("area_c")));
    EXPECT_EQ(l_pDialog->TargetWidth(), 32);
    EXPECT_EQ(l_pDialog->TargetHeight(), 2);
    ASSERT_TRUE(WriteWorkFile("area_d.are", "not a file of areas"));
    EXPECT_FALSE(l_pDialog->LoadTargetArea(CResRef("area_d")));
    // The single prompt belongs to area_d. The sizes of area_c were therefore corrected without a
    // word to the user.
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(l_pDialog->TargetDoors().empty());
}

TEST_F(AreaTransition, NoToTheRelinkQuestionChangesNothingAndClosesWithOk)
{
    TQDDoorInstance l_source;
    l_source.Tag = CTavString("door_src");
    // A source that already has a link is what brings up the second question.
    l_source.LinkedTo = CTavString("somewhere");
    l_source.LinkedToFlags = 2;
    auto l_pDialog = Dialog(&l_source);
    // No area is chosen, so index 0 is door_a of the current area.
    l_pDialog->SelectTargetIndex(0);
    // Answers are used in the order they are queued: yes to the first question, then no to the
    // relink question.
    m_prompter.Answer(Answer::kYes);
    m_prompter.Answer(Answer::kNo);
    l_pDialog->bOKClick();
    EXPECT_EQ(l_pDialog->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_TRUE(m_prompter.Prompts()[1].sText.startsWith(QStringLiteral("#66911 door_src somewhere")));
    EXPECT_EQ(m_prompter.Prompts()[1].sCaption, QStringLiteral("#63391"));
    EXPECT_STREQ(l_source.LinkedTo.CStr(), "somewhere");
    // The refusal holds for the way back too: door_a, the target, gets no link to door_src.
    EXPECT_STREQ(m_current.Doors[0]->LinkedTo.CStr(), "");
}

TEST_F(AreaTransition, InTheCurrentAreaLandingWaypointsAreDroppedOntoTheGround)
{
    // A transition trigger of the open area whose box spans heights 0 to 4, over ground at 1.25.
    TQDTriggerInstance* l_pTall = AddTrigger(m_current, "tr_tall", 1, 15.0f, 15.0f, 2.0f, 0.0f);
    // Two raised corners put the box centre at height 2, away from the ground's 1.25, so the check
    // can tell which height was used. The draped outline and the bounds were made from the flat
    // points and have to be renewed.
    l_pTall->m_lPoints[2].z = 4.0f;
    l_pTall->m_lPoints[3].z = 4.0f;
    l_pTall->m_lDrapedPoints = l_pTall->m_lPoints;
    l_pTall->UpdateBounds();
    qdv::test::GroundScene l_ground;
    l_ground.m_ground = [](float, float) { return std::optional<float>(1.25f); };
    TQDTriggerInstance* l_pSource = m_current.Triggers[0].get();
    auto l_pDialog = std::make_unique<TdlgAreaTransition>(nullptr, nullptr, l_pSource, nullptr);
    // Here the scene is passed as well, which is why the dialog is not built through Dialog().
    l_pDialog->SetCurrentArea(CResRef("area_a"), &m_current, &l_ground);
    ChooseArea(*l_pDialog, "area_a");
    l_pDialog->SelectTargetIndex(IndexOfTag(l_pDialog->TargetTriggers(), "tr_tall"));
    m_prompter.Answer(Answer::kYes);
    l_pDialog->bOKClick();
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted);
    // The landing is looked up in m_current without a reload, since the target area is the open
    // one. Its x is 15 + 2 / 2 = 16.
    const TQDWaypointInstance* l_pLanding = FindWaypoint(m_current, "WP_tr_tall");
    ASSERT_NE(l_pLanding, nullptr);
    EXPECT_NEAR(l_pLanding->m_vPosition.x, 16.0f, 0.05f);
    EXPECT_NEAR(l_pLanding->m_vPosition.z, 1.25f, 0.01f) << "on the ground, not at the box centre's height 2";
    ASSERT_NE(FindWaypoint(m_current, "WP_tr_here"), nullptr);
    EXPECT_STREQ(l_pTall->LinkedTo.CStr(), "WP_tr_here");

    // A waypoint of the open area as the target: one way, the trigger names it, no landing made.
    const size_t l_nWaypoints = m_current.Waypoints.size();
    auto l_pToWaypoint = std::make_unique<TdlgAreaTransition>(nullptr, nullptr, l_pTall, nullptr);
    l_pToWaypoint->SetCurrentArea(CResRef("area_a"), &m_current, &l_ground);
    l_pToWaypoint->rbTargetWaypoint->setChecked(true);
    l_pToWaypoint->rbTargetTypeClick();
    EXPECT_FALSE(l_pToWaypoint->rbBothWays->isEnabled());
    int l_nLanding = -1;
    for (size_t l_n = 0; l_n < l_pToWaypoint->TargetWaypoints().size(); ++l_n) {
        if (l_pToWaypoint->TargetWaypoints()[l_n]->Tag == "WP_tr_here") {
            l_nLanding = static_cast<int>(l_n);
        }
    }
    ASSERT_GE(l_nLanding, 0);
    l_pToWaypoint->SelectTargetIndex(l_nLanding);
    // The first dialog linked tr_tall to WP_tr_here already, so the relink question comes as well,
    // even though the new target is the same waypoint.
    m_prompter.Answer(Answer::kYes);
    m_prompter.Answer(Answer::kYes);
    l_pToWaypoint->bOKClick();
    EXPECT_EQ(l_pToWaypoint->result(), QDialog::Accepted);
    EXPECT_STREQ(l_pTall->LinkedTo.CStr(), "WP_tr_here");
    EXPECT_EQ(l_pTall->LinkedToFlags, 2);
    EXPECT_EQ(m_current.Waypoints.size(), l_nWaypoints);
}

TEST_F(AreaTransition, TheDoorSheetSetsUpItsTransitionOneWayWithSeveralDoors)
{
    TQDDoorInstance* l_pDoor = m_current.Doors[0].get();
    TdlgDoorEdit l_sheet(nullptr, 0, l_pDoor, CResRef(), CTavString(), nullptr);
    // Queues the handling of the transition dialog that the sheet's button brings up, along with
    // the answers it needs. This must run before the button's handler is called, because that call
    // goes through the whole exchange before it returns.
    const auto l_toDoorB = [this](bool a_bOneWay) {
        m_prompter.AnswerDialog([this, a_bOneWay](QDialog* a_pDialog) {
            auto* l_pLinks = dynamic_cast<TdlgAreaTransition*>(a_pDialog);
            EXPECT_NE(l_pLinks, nullptr);
            // EXPECT does not stop the callback, and ASSERT cannot be used in a function that
            // returns a value, so a wrong dialog is turned down by hand.
            if (l_pLinks == nullptr) {
                return static_cast<int>(QDialog::Rejected);
            }
            // The sheet was given no area here, so the callback hands the dialog the open area
            // before it chooses a target.
            l_pLinks->SetCurrentArea(CResRef("area_a"), &m_current, nullptr);
            EXPECT_EQ(l_pLinks->rbBothWays->isEnabled(), !a_bOneWay);
            ChooseArea(*l_pLinks, "area_b");
            l_pLinks->SelectTargetIndex(0);
            if (a_bOneWay) {
                l_pLinks->rbCurrentToTarget->setChecked(true);
            }
            l_pLinks->bOKClick();
            return l_pLinks->result();
        });
        m_prompter.Answer(Answer::kYes);
        if (a_bOneWay) {
            // The door is linked by now: relinking it is asked too.
            m_prompter.Answer(Answer::kYes);
        }
    };
    l_toDoorB(false);
    l_sheet.bSetupAreaTransitionClick();
    EXPECT_EQ(l_sheet.eLinkedTo->text(), QStringLiteral("door_b"));
    EXPECT_TRUE(l_sheet.rbLinkedToDoor->isChecked());
    EXPECT_STREQ(l_pDoor->LinkedTo.CStr(), "") << "the placed door changes on OK only";
    l_sheet.bOKClick();
    ASSERT_EQ(l_sheet.result(), QDialog::Accepted);
    // OK on the sheet copies the link from its controls to the placed door.
    EXPECT_STREQ(l_pDoor->LinkedTo.CStr(), "door_b");
    EXPECT_EQ(l_pDoor->LinkedToFlags, 1);

    // Several doors link one way only.
    TQDDoorInstance l_second;
    TdlgDoorEdit l_pair(nullptr, 0, l_pDoor, CResRef(), CTavString(), nullptr);
    l_pair.AddDoor(&l_second);
    l_toDoorB(true);
    l_pair.bSetupAreaTransitionClick();
    // Each queued answer was used up, so the relink question did come up for the linked door.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
}

TEST_F(AreaTransition, OnClickEditOfADoorWithADestinationWritesItsTransitionScript)
{
    // The template calls PrintInteger without an include of its own, so its declaration has to
    // come from this file for the script to compile.
    ASSERT_TRUE(WriteWorkFile("qdscript.nss", "void PrintInteger(int nInteger);\n"));
    ASSERT_TRUE(WriteWorkFile("qd_g0_transition.nss",
                              "// The transition.\r\nvoid main()\r\n{\r\n    PrintInteger(1);\r\n}\r\n"));
    RescanWorkFolder();
    TQDDoorInstance* l_pDoor = m_current.Doors[0].get();
    // The door has a destination before the sheet is built, which is the case in which OnClick
    // "Edit" writes a transition script.
    l_pDoor->LinkedTo = CTavString("door_b");
    l_pDoor->LinkedToFlags = 1;
    TdlgDoorEdit l_sheet(nullptr, 0, l_pDoor, CResRef(), CTavString(), nullptr);
    // The script editor runs its own modal loop: it is closed as soon as it is up.
    bool l_bEditorSeen = false;
    auto* l_pTimer = new QTimer();
    l_pTimer->setInterval(5);
    auto l_pTries = std::make_shared<int>(0);
    QObject::connect(l_pTimer, &QTimer::timeout, [l_pTimer, l_pTries, &l_bEditorSeen] {
        auto* l_pEditor = dynamic_cast<TdlgScriptEditor*>(QApplication::activeModalWidget());
        // The timer polls every 5 ms and gives up after 2000 tries, about 10 seconds. The counter
        // is shared because a plain captured copy would be const inside the lambda.
        if (l_pEditor == nullptr && ++*l_pTries <= 2000) {
            return;
        }
        l_pTimer->stop();
        l_pTimer->deleteLater();
        if (l_pEditor != nullptr) {
            l_bEditorSeen = true;
            // Closing the editor ends its modal loop, which lets the call to bEditOnClickClick
            // return.
            l_pEditor->bClose->click();
        }
    });
    // The timer has to run before the edit handler is called, since that call blocks while the
    // editor is open.
    l_pTimer->start();
    l_sheet.bEditOnClickClick();
    EXPECT_TRUE(l_bEditorSeen);
    EXPECT_EQ(l_sheet.fraSituatedScripts1->Combo(TfraSituatedScripts::kOnClick)->currentText(),
              QStringLiteral("at_door_a_001"));
    EXPECT_TRUE(WorkFileExists("at_door_a_001.ncs"));
    l_sheet.bOKClick();
    bool l_bWritten = false;
    // The whole script list is searched, so the check shows that the name was stored, not under
    // which event.
    for (const CResRef& l_cScript : l_pDoor->m_aScripts) {
        l_bWritten |= l_cScript.GetResRefStr() == "at_door_a_001";
    }
    EXPECT_TRUE(l_bWritten) << "OK gives the placed door its click script";
}

// These tests need no areas: a work folder with the engine's declarations and the template is
// enough to write and compile a script.
class TransitionScript : public qdv::test::SheetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        SheetFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile("qdscript.nss",
                                  "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n"
                                  "#define ENGINE_STRUCTURE_1 event\n#define ENGINE_STRUCTURE_2 location\n"
                                  "#define ENGINE_STRUCTURE_3 talent\n#define ENGINE_STRUCTURE_4 itemproperty\n"
                                  "void PrintInteger(int nInteger);\n"));
        ASSERT_TRUE(
            WriteWorkFile("qd_g0_transition.nss",
                          "// The transition.\r\nvoid main()\r\n{\r\n    // jump\r\n    PrintInteger(1);\r\n}\r\n"));
    }
};

TEST_F(TransitionScript, ANewScriptIsNamedFromTheTagWrittenWithoutCommentsAndCompiled)
{
    const CTavString l_sName = CreateTransitionScript(nullptr, CTavString("gate_of_the_north"));
    // The tag is cut to its first 9 characters, "gate_of_t". With "at_" in front and "_001"
    // behind, the name comes to 16 characters.
    EXPECT_STREQ(l_sName.CStr(), "at_gate_of_t_001");
    const std::string l_sText = ReadWorkFile("at_gate_of_t_001.NSS");
    // Both comment lines are gone without leaving empty lines, and the template's CR LF line ends
    // have become plain LF.
    EXPECT_EQ(l_sText, "void main()\n{\n    PrintInteger(1);\n}\n");
    EXPECT_TRUE(WorkFileExists("at_gate_of_t_001.ncs"));
    // The number goes up while a script of that name exists: 001 was written just before, so the
    // same tag now gives 002.
    EXPECT_STREQ(CreateTransitionScript(nullptr, CTavString("gate_of_the_north")).CStr(), "at_gate_of_t_002");
    // The dots and the slash are dropped from the tag, which leaves "x" for the name.
    EXPECT_STREQ(CreateTransitionScript(nullptr, CTavString("../x")).CStr(), "at_x_001");
    EXPECT_TRUE(m_prompter.Texts().isEmpty());
}

TEST_F(TransitionScript, AMissingTemplateIsReportedAndGivesNoName)
{
    // The template is deleted from disk, and the rescan that follows keeps the lookup from still
    // listing it.
    ASSERT_EQ(std::remove(m_install.Path(std::string(kWorkFolder) + "/qd_g0_transition.nss").c_str()), 0);
    RescanWorkFolder();
    // An empty name is how the caller learns of the failure; the user is told by one prompt.
    EXPECT_TRUE(CreateTransitionScript(nullptr, CTavString("gate")).IsEmpty());
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
}

}  // namespace
