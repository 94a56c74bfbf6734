/*
 * Drives the waypoint dialog through its real widgets on a scratch work folder, then checks the
 * prompts shown, the bytes on disk and the placed waypoints in memory. SetUp writes fresh demo
 * files for each test, OpenGate builds a dialog on one of them, and Type and GiveCategory act as
 * the user. Answers to prompts must be queued before the click that raises them, because the click
 * returns after the prompt has been answered. GiveCategory clears the recorded prompts, so what a
 * test reads afterwards comes from its own step.
 */
#include "qdtoolset/waypointdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QLabel>

#include <memory>
#include <ostream>
#include <string>

#include "demofiles.h"
#include "platform/safewrite.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "sheetfixture.h"

namespace waypointdialog_test {

// Selecting and pressing Backspace empties the field even when a_pText is "", where keyClicks
// alone would send nothing. Key events also leave the edit marked as modified, which setText would
// reset, and the dialog relies on that mark for placed waypoints.
void Type(QLineEdit* a_pEdit, const char* a_pText)
{
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
}

// The waypoint dialog on a copy of the demo module's waypoints and yard, with an appearance table
// of two rows.
class WaypointDialog : public qdv::test::SheetFixture {
protected:
    // A failed ASSERT in here makes the test framework skip the test body, so no test runs on half
    // a folder.
    void SetUp() override
    {
        SheetFixture::SetUp();
        // 8129 carries a %s so that the failed-write test can look for the file name in the
        // message. The tests expect references not listed here as plain "#number" texts.
        UseTalkTable({{8129, "#8129 %s"}, {5100, "Post"}, {5101, "Flag"}});
        // Row 0 has no STRREF and gets no item in the appearance box, so the two items stand for
        // rows 1 and 2: item 0 is row 1, not row 0.
        ASSERT_TRUE(WriteWorkFile("waypoint.2da",
                                  "2DA V2.0\n\n   LABEL STRREF RESREF\n0  none  ****   ****\n"
                                  "1  post  5100   gi_waypoint\n2  flag  5101   gi_flag\n"));
        for (const char* l_pName : {"demo_wp_gate", "demo_wp_well", "demo_wp_yard"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".utw",
                                      qdv::test::DemoModuleGff(std::string(l_pName) + ".utw", "UTW ")));
        }
        ASSERT_TRUE(WriteWorkFile("demo_yard.git", qdv::test::DemoModuleGff("demo_yard.git", "GIT ")));
    }
    // Answers the palette picker with a category.
    static int ChooseCategory(QDialog* a_pDialog, uint8_t a_nCategory)
    {
        auto* l_pChooser = dynamic_cast<TdlgPaletteChooser*>(a_pDialog);
        EXPECT_NE(l_pChooser, nullptr);
        // EXPECT_NE records the failure but carries on, so the null case needs its own way out
        // before the pointer is used.
        if (l_pChooser == nullptr) {
            return QDialog::Rejected;
        }
        l_pChooser->SelectedCategory = a_nCategory;
        return QDialog::Accepted;
    }
    // Mode 0 edits the named blueprint and mode 1 makes a copy under a new name. The null last
    // argument means that no placed waypoint is edited. The folder is set before the blueprint is
    // loaded.
    std::unique_ptr<TdlgWaypointEdit> OpenGate(int a_nMode, const char* a_pResRef = "demo_wp_gate")
    {
        auto l_pDialog = std::make_unique<TdlgWaypointEdit>(nullptr, a_nMode, nullptr);
        l_pDialog->SetFolder(CTavString(m_install.Path(kWorkFolder).c_str()));
        l_pDialog->LoadBlueprint(CTavString(a_pResRef));
        return l_pDialog;
    }
    // Picks category 3 through the palette button, because OK refuses a blueprint without a
    // category. The ASSERTs leave this helper, not the calling test.
    void GiveCategory(TdlgWaypointEdit& r_dialog)
    {
        m_prompter.AnswerDialog([](QDialog* a_pDialog) { return ChooseCategory(a_pDialog, 3); });
        r_dialog.bPaletteCategory->click();
        ASSERT_EQ(r_dialog.PaletteId(), 3);
        ASSERT_FALSE(m_prompter.Prompts().empty());
        EXPECT_EQ(m_prompter.Prompts().back().kind, qdv::test::PromptKind::kDialog);
        // Zero pending answers proves that the queued answer went to the picker and can't leak
        // into a later prompt.
        EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
        m_prompter.Clear();
    }
    QStringList Texts() const { return m_prompter.Texts(); }
};

TEST_F(WaypointDialog, ABlueprintShowsItsDataAndTheMapNoteBoxesFollowEachOther)
{
    auto l_pDialog = OpenGate(0);
    EXPECT_EQ(l_pDialog->eTag->text(), QStringLiteral("demo_wp_gate"));
    EXPECT_EQ(l_pDialog->eLocName->text(), QStringLiteral("Gate"));
    EXPECT_EQ(l_pDialog->eResRef->text(), QStringLiteral("demo_wp_gate"));
    EXPECT_FALSE(l_pDialog->eResRef->isEnabled()) << "mode 0 keeps the name";
    EXPECT_FALSE(l_pDialog->bUpdateInstancesInArea->isHidden());
    ASSERT_EQ(l_pDialog->cbAppearance->count(), 2);
    EXPECT_EQ(l_pDialog->cbAppearance->currentText(), QStringLiteral("Post"));
    EXPECT_FALSE(l_pDialog->eMapNote->isEnabled());
    // The first click switches on the note text and both enables and checks the second box; the
    // click after it must undo all three.
    l_pDialog->cbHasMapNote->click();
    EXPECT_TRUE(l_pDialog->eMapNote->isEnabled());
    EXPECT_TRUE(l_pDialog->cbMapNoteEnabled->isEnabled());
    EXPECT_TRUE(l_pDialog->cbMapNoteEnabled->isChecked());
    l_pDialog->cbHasMapNote->click();
    EXPECT_FALSE(l_pDialog->cbMapNoteEnabled->isEnabled());
    EXPECT_FALSE(l_pDialog->cbMapNoteEnabled->isChecked());
    EXPECT_FALSE(l_pDialog->eMapNote->isEnabled());

    // An appearance no item carries shows the first item, and OK writes its row.
    TQDWaypoint l_odd;
    // The table ends at row 2, so 7 matches no item. The box falls back to item 0, which stands
    // for row 1, and that is why 1 is written below.
    l_odd.Appearance = 7;
    l_pDialog->ShowWaypoint(l_odd);
    EXPECT_EQ(l_pDialog->cbAppearance->currentIndex(), 0);
    l_pDialog->WriteWaypoint(l_odd);
    EXPECT_EQ(l_odd.Appearance, 1);
}

// OK on a blueprint: the messages shown and whether the file was written.
struct OkCase {
    const char* pName;
    int nMode;
    const char* pTag;      // typed into the tag; null: left as loaded
    const char* pLocName;  // typed into the name; null: left
    // False skips the palette picker and leads to the #67083 refusal.
    bool bCategory;
    const char* pResRef;  // typed into the resref (mode 1); null: left
    // Prompt texts in the order shown; an empty list means that OK went through without a word.
    QStringList expected;
    bool bSaved;
};
// The test framework finds this by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const OkCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class WaypointDialogOk : public WaypointDialog, public ::testing::WithParamInterface<OkCase> {};

// The category is given first because GiveCategory clears the prompts; the fields are typed next,
// and OK comes last.
TEST_P(WaypointDialogOk, RefusesOrSaves)
{
    const OkCase& l_case = GetParam();
    const std::string l_sBefore = ReadWorkFile("demo_wp_gate.utw");
    auto l_pDialog = OpenGate(l_case.nMode);
    if (l_case.bCategory) {
        GiveCategory(*l_pDialog);
    }
    if (l_case.pTag != nullptr) {
        Type(l_pDialog->eTag, l_case.pTag);
    }
    if (l_case.pLocName != nullptr) {
        Type(l_pDialog->eLocName, l_case.pLocName);
    }
    if (l_case.pResRef != nullptr) {
        Type(l_pDialog->eResRef, l_case.pResRef);
    }
    l_pDialog->bOK->click();
    EXPECT_EQ(Texts(), l_case.expected);
    // A dialog that was not closed has result 0, which equals Rejected, so this also covers a
    // refusal that leaves the dialog open.
    EXPECT_EQ(l_pDialog->result(), l_case.bSaved ? QDialog::Accepted : QDialog::Rejected);
    if (!l_case.bSaved) {
        EXPECT_EQ(ReadWorkFile("demo_wp_gate.utw"), l_sBefore) << "nothing written";
        EXPECT_FALSE(WorkFileExists("demo_wp_well2.utw"));
    }
}

// The long name has 26 letters and 7 digits, 33 characters, and with an empty tag it is refused
// just like an empty name. "New Gate" is short enough to become the tag, so that case saves. The
// lambda at the end turns pName into the test's name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointDialogOk,
    ::testing::Values(
        OkCase{"EmptyTagAndName", 0, "", "", true, nullptr, {QStringLiteral("#67079")}, false},
        OkCase{"EmptyTagLongName", 0, "", "abcdefghijklmnopqrstuvwxyz0123456", true, nullptr,
               {QStringLiteral("#67079")}, false},
        OkCase{"NoCategory", 0, nullptr, nullptr, false, nullptr, {QStringLiteral("#67083")}, false},
        OkCase{"CopyOntoATakenName", 1, nullptr, nullptr, true, "demo_wp_well", {QStringLiteral("#57960")}, false},
        OkCase{"EmptyTagTakesTheName", 0, "", "New Gate", true, nullptr, {}, true}),
    [](const ::testing::TestParamInfo<OkCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(WaypointDialog, TheTakenNameIsToldWithItsOwnCaptionAndAnEmptyTagBecomesTheName)
{
    auto l_pDialog = OpenGate(1);
    GiveCategory(*l_pDialog);
    Type(l_pDialog->eResRef, "demo_wp_well");
    l_pDialog->bOK->click();
    // GiveCategory has cleared its own prompt, so the single one left is the refusal of the taken
    // name.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("#57995"));

    auto l_pGate = OpenGate(0);
    GiveCategory(*l_pGate);
    Type(l_pGate->eTag, "");
    Type(l_pGate->eLocName, "New Gate");
    l_pGate->bOK->click();
    // The space of "New Gate" is dropped when the name becomes the tag.
    EXPECT_EQ(l_pGate->eTag->text(), QStringLiteral("NewGate")) << "by the tag rules";
    TQDWaypointTemplate l_saved;
    // Loading by resource name shows that the file was written and can be found again, not just
    // that the edit box looks right.
    ASSERT_EQ(l_saved.Load(CTavString("demo_wp_gate"), kWaypointResType), 1);
    EXPECT_STREQ(l_saved.Tag.CStr(), "NewGate");
    EXPECT_EQ(l_saved.m_nPaletteID, 3u);
}

TEST_F(WaypointDialog, AnInvalidLoadedNameIsOfferedCleanAndYesOntoATakenOneTakesTheNextFree)
{
    ASSERT_TRUE(WriteWorkFile("demo_wp_gate.utw", qdv::test::DemoModuleGff("demo_wp_gate.utw", "UTW ")));
    // A blueprint whose own name is no valid resref, onto a name that is taken.
    ASSERT_TRUE(WriteWorkFile("demo_wpwell.utw", ReadWorkFile("demo_wp_well.utw")));
    {
        auto l_pDialog = OpenGate(0, "demo_wp_well");
        TQDWaypoint l_shown;
        // ShowWaypoint puts the bad name in directly, as a loaded file could.
        l_shown.TemplateResRef = CResRef("demo_wp well");
        l_shown.Tag = "well";
        l_pDialog->ShowWaypoint(l_shown);
        GiveCategory(*l_pDialog);
        const std::string l_sBefore = ReadWorkFile("demo_wpwell.utw");
        m_prompter.Answer(qdv::forms::Answer::kNo);
        l_pDialog->bOK->click();
        EXPECT_EQ(Texts(), QStringList{QStringLiteral("#67085")});
        EXPECT_EQ(l_pDialog->result(), QDialog::Rejected);
        EXPECT_EQ(ReadWorkFile("demo_wpwell.utw"), l_sBefore) << "No writes nothing";
        m_prompter.Clear();
        m_prompter.Answer(qdv::forms::Answer::kYes);
        l_pDialog->bOK->click();
        // demo_wpwell is taken, so 001 is appended, giving 14 characters, within the 16 a resource
        // name may have.
        EXPECT_EQ(l_pDialog->eResRef->text(), QStringLiteral("demo_wpwell001")) << "the next free name";
        EXPECT_TRUE(WorkFileExists("demo_wpwell001.UTW"));
        EXPECT_EQ(ReadWorkFile("demo_wpwell.utw"), l_sBefore);
    }
    ASSERT_TRUE(WriteWorkFile("qd_wp002.utw", ReadWorkFile("demo_wp_yard.utw")));
    auto l_pCopy = OpenGate(1, "qd_wp002");
    // The copy loses the qd_ prefix and counts on from its number: qd_wp002 becomes wp003.
    EXPECT_EQ(l_pCopy->eResRef->text(), QStringLiteral("wp003"));
}

TEST_F(WaypointDialog, CancelWritesNothingAndAFailedWriteIsToldAndKeepsTheDialogOpen)
{
    const std::string l_sBefore = ReadWorkFile("demo_wp_gate.utw");
    {
        auto l_pDialog = OpenGate(0);
        GiveCategory(*l_pDialog);
        Type(l_pDialog->eTag, "changed");
        l_pDialog->bCancel->click();
        EXPECT_EQ(l_pDialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(ReadWorkFile("demo_wp_gate.utw"), l_sBefore);

    auto l_pDialog = OpenGate(0);
    GiveCategory(*l_pDialog);
    Type(l_pDialog->eTag, "changed");
    {
        // The forced failure ends with this block, so the file reads below are not affected by it.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kWrite);
        l_pDialog->bOK->click();
    }
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts().front().startsWith(QStringLiteral("#8129 "))) << Texts().front().toStdString();
    EXPECT_TRUE(Texts().front().contains(QStringLiteral("demo_wp_gate.utw"), Qt::CaseInsensitive));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("#8130"));
    EXPECT_EQ(l_pDialog->result(), QDialog::Rejected) << "still open";
    // An empty name tells the caller that nothing was saved.
    EXPECT_TRUE(l_pDialog->CurrentResRef().IsEmpty());
    EXPECT_EQ(ReadWorkFile("demo_wp_gate.utw"), l_sBefore);
}

TEST_F(WaypointDialog, PlacedWaypointsShowWhatTheyShareAndTakeOnlyWhatWasTyped)
{
    TGITFile l_yard;
    l_yard.Load(CResRef("demo_yard"));
    ASSERT_GE(l_yard.Waypoints.size(), 2u);
    // Plain pointers into waypoints that l_yard owns; they hold as long as l_yard lives and its
    // list keeps these entries.
    TQDWaypointInstance* l_pGate = l_yard.Waypoints[0].get();
    TQDWaypointInstance* l_pWell = l_yard.Waypoints[1].get();
    // Makes the two disagree, 0 on the gate and 1 on the well, which the dialog has to show as a
    // partly checked box.
    l_pWell->HasMapNote = 1;
    l_pWell->MapNote.AddString(0, CTavString("The well"));
    const CTavLocString l_wellNote = l_pWell->MapNote;
    {
        TdlgWaypointEdit l_dialog(nullptr, 0, l_pGate);
        l_dialog.AddInstance(l_pWell);
        EXPECT_TRUE(l_dialog.lCategory->isHidden());
        EXPECT_EQ(l_dialog.cbHasMapNote->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(l_dialog.eMapNote->isEnabled());
        EXPECT_FALSE(l_dialog.cbMapNoteEnabled->isEnabled());
        EXPECT_TRUE(l_dialog.eTag->text().isEmpty());
        EXPECT_TRUE(l_dialog.bVariables->isHidden()) << "variables only for one";
        // OK with nothing typed must leave both waypoints with their differing values.
        l_dialog.bOK->click();
        EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(l_pGate->HasMapNote, 0u);
    EXPECT_EQ(l_pWell->HasMapNote, 1u);
    EXPECT_TRUE(l_pWell->MapNote == l_wellNote);
    EXPECT_STREQ(l_pGate->Tag.CStr(), "demo_wp_gate") << "an empty tag is not written";
    {
        TdlgWaypointEdit l_dialog(nullptr, 0, l_pGate);
        l_dialog.AddInstance(l_pWell);
        Type(l_dialog.eTag, "yard_point");
        l_dialog.bOK->click();
    }
    const std::string l_sArea = m_install.Path(std::string(kWorkFolder) + "/demo_yard.are");
    ASSERT_TRUE(l_yard.Save(CTavString(l_sArea.c_str())));
    // The folder is scanned again before the reload so that the lookup sees the file just saved.
    RescanWorkFolder();
    TGITFile l_again;
    l_again.Load(CResRef("demo_yard"));
    ASSERT_GE(l_again.Waypoints.size(), 2u);
    EXPECT_STREQ(l_again.Waypoints[0]->Tag.CStr(), "yard_point");
    EXPECT_STREQ(l_again.Waypoints[1]->Tag.CStr(), "yard_point");
    EXPECT_EQ(l_again.Waypoints[1]->HasMapNote, 1u);
}

TEST_F(WaypointDialog, UpdateInstancesCarriesTheBlueprintIntoItsPlacedWaypoint)
{
    TGITFile l_yard;
    l_yard.Load(CResRef("demo_yard"));
    ASSERT_FALSE(l_yard.Waypoints.empty());
    auto l_pDialog = OpenGate(0);
    l_pDialog->SetAreaFile(&l_yard);
    Type(l_pDialog->eLocName, "Great Gate");
    // This area only, without choosing among its waypoints.
    m_prompter.Answer(qdv::forms::Answer::kNo);
    m_prompter.Answer(qdv::forms::Answer::kNo);
    l_pDialog->bUpdateInstancesInArea->click();
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    EXPECT_TRUE(l_pDialog->InstancesUpdated());
    CTavString l_sName;
    // The updater changes l_yard in memory, so no save or reload is needed to see the new name.
    l_yard.Waypoints[0]->LocalizedName.GetString(0, l_sName);
    EXPECT_STREQ(l_sName.CStr(), "Great Gate");
    l_yard.Waypoints[1]->LocalizedName.GetString(0, l_sName);
    EXPECT_STREQ(l_sName.CStr(), "Well") << "another blueprint's waypoint";
}

}  // namespace waypointdialog_test
