// The plot wizard: construction against the module's acquire script, the pages and their Next,
// the cast, prop and node lists; and saving: names, replacing, plot numbers, templates, Close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "plotuifixture.h"
#include "qdtoolset/blueprintwizard.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/plotwizard.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/resourceselection.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"
#include "testsupport/palettewriter.h"

namespace plotwizard_test {

using namespace plot_test;
using qdv::forms::Answer;
namespace fs = std::filesystem;

// Base of the wizard suites. The wizard merges with the module's acquire script while it is being
// constructed, so the script name has to be set before a test creates one. Dialogs and questions
// go to the prompter, which has to hold the answers before the click or call that opens them.
class PlotWizardFixture : public PlotUiFixture {
protected:
    void SetUp() override
    {
        PlotUiFixture::SetUp();
        SetPlotAcquireScriptName(CTavString("onacquireitem"));
    }
    // Steps through a door or placeable wizard to its Finish under the name.
    static std::function<int(QDialog*)> FinishBlueprintWizard(const char* a_pName)
    {
        // The returned function is queued with the prompter and runs when the dialog opens. A
        // dialog of another kind is recorded as a failure and rejected, so the test goes on to its
        // own checks instead of using a null pointer.
        return [a_pName](QDialog* a_pDialog) {
            auto* l_pWizard = dynamic_cast<TdlgBlueprintWizard*>(a_pDialog);
            if (l_pWizard == nullptr) {
                ADD_FAILURE() << "no blueprint wizard: " << a_pDialog->objectName().toStdString();
                return int(QDialog::Rejected);
            }
            // The name field is filled after one step forward, and the result is read after
            // Finish, so a wizard that refuses to finish is not reported as accepted.
            l_pWizard->NextStep();
            l_pWizard->eName->setText(QString::fromLatin1(a_pName));
            l_pWizard->bFinishClick();
            return l_pWizard->result();
        };
    }
    void TearDown() override
    {
        // The script name is set outside the fixture object, so it is cleared here to keep it from
        // reaching the next test.
        SetPlotAcquireScriptName(CTavString());
        PlotUiFixture::TearDown();
    }
    // A plot of the fixture's cast with one quest node of the giver, handed to the wizard as its own.
    TPlotSummary* NewQuestPlot()
    {
        auto* l_pPlot = new TPlotSummary();
        Cast l_cast = BuildCast(*l_pPlot);
        for (TPlotCastMember* l_pMember : {l_cast.m_pGiver, l_cast.m_pVillain}) {
            l_pMember->GetCreature()->m_aClasses[0].m_nClassId = 4;
            l_pMember->GetCreature()->m_aClasses[0].m_nLevel = 1;
        }
        // With the flag off the members count as blueprints that exist already, not as new ones
        // which would be given a new name on writing.
        for (TPlotCastMember* l_pMember : {l_cast.m_pGiver, l_cast.m_pVillain, l_cast.m_pDoor, l_cast.m_pChest}) {
            l_pMember->NewBlueprint = false;
        }
        TPlotNode* l_pNode = AddNode(*l_pPlot, l_cast.m_pGiver, nullptr, true, "Mara asked for her amulet.");
        l_pNode->Name = English("Ask");
        l_pNode->GoldGive = 50;
        // The giver and this flag, together with the names set by BuildCast, let the tests press
        // Next through the pages without filling anything in.
        l_cast.m_pGiver->StartsPlot = true;
        return l_pPlot;
    }
    // The save dialog answered with a name (and a type, when given).
    void AnswerSaveAs(const char* a_pName, int32_t a_nType = 0, std::string* r_pProposed = nullptr)
    {
        // The function runs later, inside SavePlot, so the string behind r_pProposed has to live
        // until that call returns. The two values are copied.
        m_prompter.AnswerDialog([a_pName, a_nType, r_pProposed](QDialog* a_pDialog) {
            auto* l_pOpen = dynamic_cast<TdlgResOpen*>(a_pDialog);
            if (l_pOpen == nullptr) {
                ADD_FAILURE() << "no save dialog";
                return int(QDialog::Rejected);
            }
            // Read before the name is replaced below, as this is the only moment when the wizard's
            // own proposal can be seen.
            if (r_pProposed != nullptr) {
                *r_pProposed = l_pOpen->GetResRefText().CStr();
            }
            // Zero keeps the type that the dialog already shows.
            if (a_nType != 0) {
                l_pOpen->SelectResType(static_cast<uint16_t>(a_nType));
            }
            l_pOpen->SetResRefText(CTavString(a_pName));
            return int(QDialog::Accepted);
        });
    }
    // Collects bare names, subfolders included, for comparing the folder before and after an
    // action. Contents are not compared.
    std::set<std::string> WorkFiles() const
    {
        std::set<std::string> l_files;
        for (const auto& r_entry : fs::directory_iterator(m_install.Path(kWorkFolder))) {
            l_files.insert(r_entry.path().filename().string());
        }
        return l_files;
    }
    // Puts a plot with a given number into the work folder, using the same text for its file and
    // its name. A failed assertion here leaves only this helper; the calling test goes on.
    void WriteOtherPlot(const char* a_pName, int32_t a_nID)
    {
        TPlotSummary l_plot;
        l_plot.SetID(a_nID);
        l_plot.Name = English(a_pName);
        TPlotFile l_file;
        ASSERT_TRUE(l_file.WritePlot(&l_plot, CTavString(a_pName)));
    }
};

// An acquire script that cannot be merged and the message expected for it. The tests expect texts
// as "#" and a number, so they check which message was chosen and not its wording.
struct MergeCase {
    const char* m_pName;
    const char* m_pScript;
    const char* m_pMessage;
};

// GoogleTest finds this by its name and argument types and uses it when it prints the parameter;
// without it the struct would appear as raw bytes.
void PrintTo(const MergeCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PlotWizardMerge : public PlotWizardFixture, public ::testing::WithParamInterface<MergeCase> {};

// A script without a main function or with half a marker block gives the wizard no place for its
// lines. It has to say so once and close, without waiting for the user.
TEST_P(PlotWizardMerge, AnAcquireScriptThatCannotTakeThePlotsLinesClosesTheWizard)
{
    // The file and the setting both have to be in place before the constructor runs, as the merge
    // happens in there.
    ASSERT_TRUE(WriteWorkFile("modacquire.nss", GetParam().m_pScript));
    SetPlotAcquireScriptName(CTavString("modacquire"));
    TdlgPlotWizard l_wizard(nullptr, true);
    EXPECT_TRUE(l_wizard.ConstructionFailed());
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(m_prompter.Texts().front().toStdString(), GetParam().m_pMessage);
    // Lets a close that was posted during construction take effect before the result is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(l_wizard.result(), QDialog::Rejected);
}

// The last argument names each case in the test list. GoogleTest allows only letters, digits and
// underscores there, so the case names have no blanks.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PlotWizardMerge,
    ::testing::Values(MergeCase{"NoMainFunction", "void Helper()\n{\n}\n", "#3614"},
                      MergeCase{"DamagedBlock", "void main()\n{\n\t// PLOT WIZARD MANAGED CODE BEGINS\n}\n", "#3616"}),
    [](const ::testing::TestParamInfo<MergeCase>& a_info) { return std::string(a_info.param.m_pName); });

// Adds nothing to its base; TEST_F takes the suite's name from the class.
class PlotWizard : public PlotWizardFixture {};

// Typing a plot name fills in the journal name as long as that one is untouched. Any change to the
// journal name, clearing it included, ends the link, so "Journal" survives the later change to
// "Lost Amulet".
TEST_F(PlotWizard, TheJournalNameFollowsThePlotNameUntilItIsEdited)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    ASSERT_FALSE(l_wizard.ConstructionFailed());
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    l_wizard.ePlotName->setText(QStringLiteral("Lost"));
    EXPECT_EQ(l_wizard.ePlot_JournalName->text().toStdString(), "Lost");
    EXPECT_TRUE(l_wizard.bNext->isEnabled());
    l_wizard.ePlot_JournalName->setText(QString());
    EXPECT_FALSE(l_wizard.bNext->isEnabled()) << "both names are needed";
    l_wizard.ePlot_JournalName->setText(QStringLiteral("Journal"));
    l_wizard.ePlotName->setText(QStringLiteral("Lost Amulet"));
    EXPECT_EQ(l_wizard.ePlot_JournalName->text().toStdString(), "Journal");
}

// Next is off on arrival and comes on only once the New button has produced a giver. Two dialogs
// are answered in the order they open: the choice of type and then the one that makes the
// creature.
TEST_F(PlotWizard, NextOnTheGiverPageWaitsForAPlotGiver)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.ePlotName->setText(QStringLiteral("Lost"));
    l_wizard.bNextClick();
    ASSERT_EQ(l_wizard.CurrentPage(), TdlgPlotWizard::kCast);
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pSelector = dynamic_cast<TdlgResTypeSelector*>(a_pDialog);
        EXPECT_NE(l_pSelector, nullptr);
        // The creature type has to be checked already, since the answer accepts the selector
        // without choosing anything. The test for null keeps a wrong dialog from being used.
        EXPECT_EQ(l_pSelector != nullptr ? l_pSelector->GetCheckedResType() : 0, 2027);
        return int(QDialog::Accepted);
    });
    m_prompter.AnswerDialog([](QDialog*) { return int(QDialog::Accepted); });
    l_wizard.bCast_PlotGiverNew->click();
    ASSERT_NE(l_wizard.GetPlot()->GetPlotGiver(), nullptr) << m_prompter.Texts().join(' ').toStdString();
    EXPECT_EQ(l_wizard.GetPlot()->GetPlotGiver()->GetKind(), TPlotCastMember::kCreature);
    EXPECT_FALSE(l_wizard.GetPlot()->GetPlotGiver()->NewBlueprint);
    EXPECT_TRUE(l_wizard.bNext->isEnabled());
    EXPECT_EQ(l_wizard.sgCast_PlotGiver->item(1, 0)->text().toStdString(), "#7241");
}

// Covers both meanings of New on the extras page: on the empty last row it adds a member, and on a
// filled row it first asks, where No means replacing the member with one of the same kind.
TEST_F(PlotWizard, AnExtraFromTheEmptyRowAsksNothingAndNoReplacesWithTheSameKind)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(NewQuestPlot(), false, nullptr, true);
    // Presses Next until the page is reached, so every page on the way has to accept the plot as
    // it stands. A page that held Next back would keep this loop running.
    while (l_wizard.CurrentPage() != TdlgPlotWizard::kExtras) {
        l_wizard.bNextClick();
    }
    const int32_t l_nExtras = l_wizard.GetPlot()->GetExtraCount();
    ASSERT_EQ(l_nExtras, 2);
    // Row 0 is the heading and one empty row follows the members. With two extras the empty row is
    // 3, and after a third is added the grid has five rows.
    l_wizard.sgCast_Extras->setCurrentCell(l_nExtras + 1, 0);
    // Two answers are queued in the order of the dialogs: the selector, where the door type is
    // chosen, and then the door wizard.
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        static_cast<TdlgResTypeSelector*>(a_pDialog)->CheckResType(2042);
        return int(QDialog::Accepted);
    });
    m_prompter.AnswerDialog(FinishBlueprintWizard("Trapdoor"));
    l_wizard.bCast_ExtrasNew->click();
    EXPECT_EQ(m_prompter.Texts().size(), 0) << "no question from the empty row";
    ASSERT_EQ(l_wizard.GetPlot()->GetExtraCount(), l_nExtras + 1);
    EXPECT_EQ(l_wizard.sgCast_Extras->rowCount(), l_nExtras + 3);
    // No on the chest's row: a placeable wizard replaces it, without asking for a kind.
    l_wizard.sgCast_Extras->setCurrentCell(2, 0);
    // Drops what was recorded so far, so that the first text read below is the question asked by
    // this click.
    m_prompter.Clear();
    m_prompter.Answer(Answer::kNo);
    m_prompter.AnswerDialog(FinishBlueprintWizard("Crate"));
    l_wizard.bCast_ExtrasNew->click();
    EXPECT_EQ(m_prompter.Texts().front().toStdString(), "#3632");
    // Nothing is left in the queue, so the question and the wizard were the only things shown. A
    // selector in between would have taken the wizard's answer.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    EXPECT_EQ(l_wizard.GetPlot()->GetExtraCount(), l_nExtras + 1);
    EXPECT_EQ(l_wizard.GetPlot()->GetExtra(2)->GetKind(), TPlotCastMember::kPlaceable);
    EXPECT_TRUE(l_wizard.GetPlot()->GetExtra(2)->NewBlueprint);
}

// A prop that a node gives out has to stay, because the node still refers to it. Row 1 is prop 0,
// the amulet now used by the node, and row 2 is the key, which no node uses.
TEST_F(PlotWizard, AUsedPropIsNotDeletedAndTheWarningNamesItsNodes)
{
    TPlotSummary* l_pPlot = NewQuestPlot();
    l_pPlot->GetNode(0)->SetItemGive(l_pPlot->GetProp(0));
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(l_pPlot, false, nullptr, true);
    while (l_wizard.CurrentPage() != TdlgPlotWizard::kProps) {
        l_wizard.bNextClick();
    }
    l_wizard.sgProps->setCurrentCell(1, 0);
    l_wizard.bProps_Delete->click();
    EXPECT_EQ(l_pPlot->GetPropCount(), 2);
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    // Searched for and not compared whole, since the message also carries the names of the nodes.
    EXPECT_NE(m_prompter.Texts().front().indexOf(QStringLiteral("#3631")), -1);
    // The unused one goes.
    l_wizard.sgProps->setCurrentCell(2, 0);
    l_wizard.bProps_Delete->click();
    EXPECT_EQ(l_pPlot->GetPropCount(), 1);
}

// With two nodes, row 0 is the first and row 1 the last, so each refused move is tried where it
// has no neighbour to change places with.
TEST_F(PlotWizard, TheFirstNodeCannotMoveUpAndTheLastNotDown)
{
    TPlotSummary* l_pPlot = NewQuestPlot();
    AddNode(*l_pPlot, l_pPlot->GetPlotGiver(), l_pPlot->GetNode(0), true, "Then.");
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(l_pPlot, false, nullptr, true);
    l_wizard.lbPlotNodes->setCurrentRow(0);
    EXPECT_FALSE(l_wizard.bPlotNodeMoveUp->isEnabled());
    // The handler is called directly because clicking a disabled button does nothing in Qt. The
    // handler has to refuse by itself, with a message of its own.
    l_wizard.bPlotNodeMoveUpClick();
    l_wizard.lbPlotNodes->setCurrentRow(1);
    l_wizard.bPlotNodeMoveDownClick();
    EXPECT_EQ(m_prompter.Texts(), QStringList({QStringLiteral("#3629"), QStringLiteral("#3630")}));
}

// A refused question leaves the node, and only Yes removes it from both the plot and the list. The
// default is checked as well, so that pressing Enter by habit deletes nothing.
TEST_F(PlotWizard, DeletingANodeAsksWithNoAsDefault)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(NewQuestPlot(), false, nullptr, true);
    l_wizard.lbPlotNodes->setCurrentRow(0);
    m_prompter.Answer(Answer::kNo);
    l_wizard.bPlot_NodeDelete->click();
    EXPECT_EQ(l_wizard.GetPlot()->GetNodeCount(), 1);
    EXPECT_EQ(m_prompter.Prompts().back().defaultAnswer, Answer::kNo);
    m_prompter.Answer(Answer::kYes);
    l_wizard.bPlot_NodeDelete->click();
    EXPECT_EQ(l_wizard.GetPlot()->GetNodeCount(), 0);
    EXPECT_EQ(l_wizard.lbPlotNodes->count(), 0);
}

// The door and placeable sheets opened by Edit on the extras page. The fixture's gate and chest exist
// only in the plot, never as files: the sheet must show the plot's own blueprint.
struct SheetEditCase {
    const char* m_pName;
    // The row in the extras grid, where row 0 is the heading: the door is in row 1 and the chest
    // in row 2.
    int m_nRow;
    // The palette file that holds the categories for this kind. It is written to the work folder
    // before the test so that the picker has something to offer.
    const char* m_pPalette;
    const char* m_pResRef;
    const char* m_pTag;
    // Checks what the sheet shows, types the new tag, and on OK picks category 7 through the picker.
    int (*m_pAnswer)(QDialog* a_pDialog, bool a_bOk, const char* a_pResRef, const char* a_pTag,
                     qdv::test::ScriptedPrompter& r_prompter);
};

// Prints the case by its name in GoogleTest's messages.
void PrintTo(const SheetEditCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// Plays the user in either sheet. Both sheet classes have the same field names, so one template
// serves doors and placeables, and each case stores the instance for its kind as a function
// pointer.
template <class Sheet>
int AnswerSheet(QDialog* a_pDialog, bool a_bOk, const char* a_pResRef, const char* a_pTag,
                qdv::test::ScriptedPrompter& r_prompter)
{
    auto* l_pSheet = dynamic_cast<Sheet*>(a_pDialog);
    if (l_pSheet == nullptr) {
        ADD_FAILURE() << "not the sheet of the member's kind: " << a_pDialog->objectName().toStdString();
        return int(QDialog::Rejected);
    }
    EXPECT_EQ(l_pSheet->fraSituatedAdvanced1->eTemplate->text().toStdString(), a_pResRef);
    EXPECT_EQ(l_pSheet->fraSituatedBasic1->eTag->text().toStdString(), a_pTag);
    // The test sets category 2 on the member before the wizard gets the plot, so this value can
    // only come from the plot's own blueprint.
    EXPECT_EQ(int(l_pSheet->PaletteId), 2) << "the member's category is shown";
    EXPECT_FALSE(l_pSheet->bPaletteCategory->isHidden());
    // Selecting the text first makes the typed letters replace it. Key clicks take the path of
    // real typing, which emits textEdited; setText would not.
    l_pSheet->fraSituatedBasic1->eTag->selectAll();
    QTest::keyClicks(l_pSheet->fraSituatedBasic1->eTag, QStringLiteral("Renamed"));
    if (!a_bOk) {
        l_pSheet->bCancel->click();
        return l_pSheet->result();
    }
    // Queued before the category button is clicked below, because that click opens the picker and
    // does not return until it has been answered.
    r_prompter.AnswerDialog([](QDialog* a_pChooser) {
        auto* l_pChooser = dynamic_cast<TdlgPaletteChooser*>(a_pChooser);
        if (l_pChooser == nullptr) {
            ADD_FAILURE() << "no palette picker";
            return int(QDialog::Rejected);
        }
        l_pChooser->SelectCategory(7);
        l_pChooser->bOK->click();
        return l_pChooser->result();
    });
    l_pSheet->bPaletteCategory->click();
    l_pSheet->bOK->click();
    return l_pSheet->result();
}

// Prepares the palette of the kind under test with two categories: 2, which the member starts
// with, and 7, which the sheet changes it to.
class PlotWizardSheetEdit : public PlotWizardFixture, public ::testing::WithParamInterface<SheetEditCase> {
protected:
    void SetUp() override
    {
        PlotWizardFixture::SetUp();
        const std::string l_sPalette =
            qdv::test::BuildPalette({qdv::test::PaletteCategory(2, "Old"), qdv::test::PaletteCategory(7, "New")});
        ASSERT_TRUE(WriteWorkFile(GetParam().m_pPalette, l_sPalette));
        // Makes the file just written known before the wizard looks for the palette.
        RescanWorkFolder();
    }
};

// Edits the same member twice in one wizard, first with Cancel and then with OK, so the second
// pass also shows that the first left nothing behind.
TEST_P(PlotWizardSheetEdit, CancelLeavesTheMemberAndOkReplacesItWithTheChangeAndTheChosenCategory)
{
    const SheetEditCase& r_case = GetParam();
    TPlotSummary* l_pPlot = NewQuestPlot();
    // GetExtraBlueprint counts from zero while GetExtra, used further down, takes the row number
    // itself: the door is blueprint 0 and extra 1.
    const int32_t l_nExtra = r_case.m_nRow - 1;
    l_pPlot->GetExtraBlueprint(l_nExtra)->m_nPaletteID = 2;
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(l_pPlot, false, nullptr, true);
    while (l_wizard.CurrentPage() != TdlgPlotWizard::kExtras) {
        l_wizard.bNextClick();
    }
    // The flag is remembered, not assumed to be false, because stepping through the pages may
    // already have set it. What matters is that Cancel does not change it.
    const bool l_bModified = l_wizard.IsModified();
    const std::set<std::string> l_files = WorkFiles();
    l_wizard.sgCast_Extras->setCurrentCell(r_case.m_nRow, 0);

    TQDTemplate* l_pBefore = l_pPlot->GetExtraBlueprint(l_nExtra);
    m_prompter.AnswerDialog([this, &r_case](QDialog* a_pDialog) {
        return r_case.m_pAnswer(a_pDialog, false, r_case.m_pResRef, r_case.m_pTag, m_prompter);
    });
    l_wizard.bCast_ExtrasEdit->click();
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u) << "the sheet was shown";
    // Compares the objects and not just their values: after Cancel the plot has to hold the very
    // same blueprint.
    ASSERT_EQ(l_pPlot->GetExtraBlueprint(l_nExtra), l_pBefore);
    auto* l_pSituated = dynamic_cast<TQDSituated*>(l_pBefore);
    ASSERT_NE(l_pSituated, nullptr);
    EXPECT_EQ(std::string(l_pSituated->Tag.CStr()), r_case.m_pTag);
    EXPECT_EQ(l_pBefore->m_nPaletteID, 2u);
    EXPECT_EQ(l_wizard.IsModified(), l_bModified);

    m_prompter.Clear();
    m_prompter.AnswerDialog([this, &r_case](QDialog* a_pDialog) {
        return r_case.m_pAnswer(a_pDialog, true, r_case.m_pResRef, r_case.m_pTag, m_prompter);
    });
    l_wizard.bCast_ExtrasEdit->click();
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u) << m_prompter.Texts().join(' ').toStdString();
    TPlotCastMember* l_pMember = l_pPlot->GetExtra(r_case.m_nRow);
    ASSERT_NE(l_pMember, nullptr);
    // Fetched again because OK may put another object in the member's place. The pointer from
    // before the click must not be used from here on.
    TQDTemplate* l_pAfter = l_pMember->GetBlueprint();
    ASSERT_NE(l_pAfter, nullptr);
    auto* l_pChanged = dynamic_cast<TQDSituated*>(l_pAfter);
    ASSERT_NE(l_pChanged, nullptr);
    // Holds in both directions: row 1 has to be a door, and row 2 must not be one.
    EXPECT_EQ(r_case.m_nRow == 1, dynamic_cast<TQDDoorTemplate*>(l_pAfter) != nullptr) << "the same kind";
    EXPECT_EQ(std::string(l_pChanged->Tag.CStr()), "Renamed");
    EXPECT_EQ(std::string(l_pChanged->TemplateResRef.GetResRefStr().CStr()), r_case.m_pResRef);
    EXPECT_EQ(l_pAfter->m_nPaletteID, 7u);
    EXPECT_FALSE(l_pMember->NewBlueprint) << "the new-blueprint flag stays as it was";
    EXPECT_TRUE(l_wizard.IsModified());
    EXPECT_EQ(WorkFiles(), l_files) << "a member is kept in memory until the plot is saved";
}

// Each case pairs a grid row with its palette file, the values the sheet should show, and the
// sheet class expected to open.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlotWizardSheetEdit,
    ::testing::Values(SheetEditCase{"Door", 1, "doorpalcus.itp", "gate", "Gate", &AnswerSheet<TdlgDoorEdit>},
                      SheetEditCase{"Placeable", 2, "placeablepalcus.itp", "chest", "Chest",
                                    &AnswerSheet<TdlgPlaceableEdit>}),
    [](const ::testing::TestParamInfo<SheetEditCase>& a_info) { return std::string(a_info.param.m_pName); });

// The item sheet runs its own modal loop: the step runs once it is the modal window.
void WhenItemSheetShown(std::function<void(TdlgItemEdit&)> a_step, bool& r_bSeen)
{
    // Polls every 5 ms for the sheet as the active modal window. This works while the click that
    // opened it is still waiting, because the sheet's own event loop also serves timers.
    auto* l_pTimer = new QTimer();
    l_pTimer->setInterval(5);
    auto l_pTries = std::make_shared<int>(0);
    QObject::connect(l_pTimer, &QTimer::timeout, [l_pTimer, l_pTries, a_step, &r_bSeen] {
        auto* l_pSheet = dynamic_cast<TdlgItemEdit*>(QApplication::activeModalWidget());
        if (l_pSheet == nullptr) {
            // Gives up after 2000 tries, about ten seconds, with a failure. The timer has no
            // parent, so it has to delete itself on this path as well.
            if (++*l_pTries > 2000) {
                ADD_FAILURE() << "no item sheet was shown";
                l_pTimer->deleteLater();
            }
            return;
        }
        // Stopped before the step runs, since the step may process events and would otherwise be
        // started a second time.
        l_pTimer->stop();
        l_pTimer->deleteLater();
        r_bSeen = true;
        a_step(*l_pSheet);
        // A sheet left open by the step is rejected here; its modal loop would otherwise never
        // return to the test.
        if (l_pSheet->isVisible()) {
            l_pSheet->reject();
        }
    });
    l_pTimer->start();
}

// The amulet exists only as an object in the plot. The sheet has to show that object's tag, and
// Cancel has to drop the typed text without replacing the object.
TEST_F(PlotWizard, AnItemPropHeldOnlyInMemoryIsShownAsItIsAndCancelLeavesIt)
{
    TPlotSummary* l_pPlot = NewQuestPlot();
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(l_pPlot, false, nullptr, true);
    while (l_wizard.CurrentPage() != TdlgPlotWizard::kProps) {
        l_wizard.bNextClick();
    }
    l_wizard.sgProps->setCurrentCell(1, 0);
    TQDItemTemplate* l_pBefore = l_pPlot->GetPropItem(0);
    bool l_bSeen = false;
    std::string l_sShownTag;
    // The sheet runs in the editor's own modal loop.
    m_prompter.RunDialogsModally(true);
    // Armed before the click on Edit, as that click returns only after the sheet is closed. The
    // two variables filled in here are read after that.
    WhenItemSheetShown(
        [&l_sShownTag](TdlgItemEdit& r_sheet) {
            l_sShownTag = r_sheet.eTag->text().toStdString();
            r_sheet.eTag->selectAll();
            QTest::keyClicks(r_sheet.eTag, QStringLiteral("Changed"));
            r_sheet.bCancel->click();
        },
        l_bSeen);
    l_wizard.bProps_Edit->click();
    ASSERT_TRUE(l_bSeen);
    EXPECT_EQ(l_sShownTag, "Amulet") << "the prop itself, not a file of its name";
    EXPECT_EQ(l_pPlot->GetPropItem(0), l_pBefore);
    EXPECT_EQ(std::string(l_pBefore->Tag.CStr()), "Amulet");
}

// Groups the saving tests under their own suite name, with the same set-up as the page tests.
class PlotSave : public PlotWizardFixture {};

// Saves the same plot twice under one name. The second save has to clear the output of the first,
// so the folder ends with the same set of files and the plot with the same number.
TEST_F(PlotSave, ANewPlotProposesItsNameAndSavingAgainReplacesItsOutput)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(NewQuestPlot(), false, nullptr, true);
    std::string l_sProposed;
    AnswerSaveAs("lostamulet", 0, &l_sProposed);
    ASSERT_TRUE(l_wizard.SavePlot(kPlotResType)) << m_prompter.Texts().join(' ').toStdString();
    // The proposal comes from the plot's name, "Lost Amulet", in lower case and without the blank.
    EXPECT_EQ(l_sProposed, "lostamulet");
    EXPECT_TRUE(WorkFileExists("lostamulet.ptm"));
    EXPECT_TRUE(l_wizard.SavedAsPlot);
    EXPECT_FALSE(l_wizard.IsModified());
    EXPECT_EQ(l_wizard.GetPlot()->ID, 0);
    EXPECT_EQ(std::string(l_wizard.GetPlot()->JournalTag.CStr()), "p000");
    const std::set<std::string> l_first = WorkFiles();
    // Again under the same name: asked, the old output goes and the plot keeps the lowest number.
    WriteOtherPlot("older", 1);
    m_prompter.Clear();
    // The answers follow the order of the questions: first the name, then whether the existing
    // plot may be replaced.
    AnswerSaveAs("lostamulet");
    m_prompter.Answer(Answer::kYes);
    ASSERT_TRUE(l_wizard.SavePlot(kPlotResType)) << m_prompter.Texts().join(' ').toStdString();
    EXPECT_NE(m_prompter.Texts().join(' ').indexOf(QStringLiteral("#10388")), -1);
    EXPECT_EQ(l_wizard.GetPlot()->ID, 0);
    std::set<std::string> l_second = WorkFiles();
    l_second.erase("older.ptm");
    EXPECT_EQ(l_second, l_first);
    // The acquire script holds the plot's lines once.
    TPlotFile l_file;
    TPlotSummary l_read;
    ASSERT_TRUE(l_file.ReadPlot(&l_read, CTavString("lostamulet")));
    EXPECT_EQ(l_read.ID, 0);
}

// The replaced plot is a different one, with number 5 and a recorded conversation file. That file
// has to go with it, although the new plot writes nothing under the same name.
TEST_F(PlotSave, SavingUnderAnotherPlotsNameRemovesThatPlotFirst)
{
    TPlotSummary l_rival;
    l_rival.SetID(5);
    l_rival.Name = English("Rival");
    l_rival.AddResourceName(CTavString("rival_talk"), 2029);
    // Only the name matters for removal, so the content need not be a valid conversation.
    ASSERT_TRUE(WriteWorkFile("rival_talk.dlg", "stale"));
    TPlotFile l_file;
    ASSERT_TRUE(l_file.WritePlot(&l_rival, CTavString("rival")));
    RescanWorkFolder();
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(NewQuestPlot(), false, nullptr, true);
    AnswerSaveAs("rival");
    m_prompter.Answer(Answer::kYes);
    ASSERT_TRUE(l_wizard.SavePlot(kPlotResType)) << m_prompter.Texts().join(' ').toStdString();
    EXPECT_FALSE(WorkFileExists("rival_talk.dlg"));
    TPlotSummary l_read;
    ASSERT_TRUE(l_file.ReadPlot(&l_read, CTavString("rival")));
    EXPECT_EQ(Text(l_read.Name), "Lost Amulet");
    EXPECT_EQ(l_read.ID, 0) << "the lowest number, the replaced plot's among the free ones";
}

// The type picked in the dialog wins over the one passed to SavePlot. A template is only the
// plot's description, so no scripts, blueprints or journal may appear beside it.
TEST_F(PlotSave, TheTemplateTypeWritesOnlyTheTemplate)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(NewQuestPlot(), false, nullptr, true);
    const std::set<std::string> l_before = WorkFiles();
    AnswerSaveAs("amuletquest", kPlotTemplateResType);
    ASSERT_TRUE(l_wizard.SavePlot(kPlotResType)) << m_prompter.Texts().join(' ').toStdString();
    std::set<std::string> l_after = WorkFiles();
    // erase returns 1 only if the file was there, so this line checks that it was written and
    // takes it out for the comparison that follows.
    EXPECT_EQ(l_after.erase("amuletquest.ptt"), 1u);
    EXPECT_EQ(l_after, l_before);
    EXPECT_FALSE(l_wizard.SavedAsPlot);
    EXPECT_TRUE(l_wizard.Saved);
}

TEST_F(PlotSave, ATemplateReplacesAChangedPlotOnlyAfterTheQuestion)
{
    TPlotSummary l_template;
    l_template.Name = English("Fetch Quest");
    TPlotFile l_file;
    ASSERT_TRUE(l_file.WriteTemplate(&l_template, CTavString("fetch")));
    // The wizard fills its list of templates during construction, so the template has to be
    // written and found before that.
    RescanWorkFolder();
    TdlgPlotWizard l_wizard(nullptr, true);
    ASSERT_EQ(l_wizard.lbBasic_Templates->count(), 1);
    EXPECT_EQ(l_wizard.lbBasic_Templates->item(0)->text().toStdString(), "Fetch Quest");
    l_wizard.lbBasic_Templates->setCurrentRow(0);
    // Unchanged: applied without a question, and counts as a change.
    l_wizard.actApplyTemplateExecute();
    EXPECT_EQ(m_prompter.Texts().size(), 0);
    EXPECT_EQ(l_wizard.ePlotName->text().toStdString(), "Fetch Quest");
    EXPECT_TRUE(l_wizard.IsModified());
    TPlotSummary* l_pApplied = l_wizard.GetPlot();
    // Applying the template counted as a change, so the second attempt has to ask. After No the
    // wizard still holds the same plot object.
    m_prompter.Answer(Answer::kNo);
    l_wizard.actApplyTemplateExecute();
    EXPECT_EQ(m_prompter.Texts(), QStringList({QStringLiteral("#9156")}));
    EXPECT_EQ(l_wizard.GetPlot(), l_pApplied);
}

// An untouched wizard closes at once as accepted. A changed one asks: Cancel keeps it open, and No
// closes it without saving.
TEST_F(PlotSave, CloseAsksOnlyWhenModified)
{
    {
        TdlgPlotWizard l_wizard(nullptr, true);
        l_wizard.bClose->click();
        EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
        EXPECT_EQ(m_prompter.Texts().size(), 0);
    }
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.ePlotName->setText(QStringLiteral("Changed"));
    m_prompter.Answer(Answer::kCancel);
    l_wizard.bClose->click();
    // Rejected is also 0 in QDialog, the value a new dialog starts with. That the window stayed
    // open is shown by the second question, which a further click on Close still brings up.
    EXPECT_EQ(l_wizard.result(), 0) << "Cancel stays";
    m_prompter.Answer(Answer::kNo);
    l_wizard.bClose->click();
    EXPECT_EQ(l_wizard.result(), QDialog::Rejected);
    EXPECT_EQ(m_prompter.Texts(), QStringList({QStringLiteral("#3633"), QStringLiteral("#3633")}));
}

// Plot numbers run from 0 to 999, three digits in the generated names. The saved plot has 0 and
// the loop takes 1 to 999, which leaves none for a plot under a new name.
TEST_F(PlotSave, WithEveryNumberTakenANewPlotFailsAndTheResavedOneKeepsItsNumber)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(NewQuestPlot(), false, nullptr, true);
    AnswerSaveAs("lostamulet");
    ASSERT_TRUE(l_wizard.SavePlot(kPlotResType));
    for (int32_t i = 1; i < 1000; ++i) {
        TPlotSummary l_plot;
        l_plot.SetID(i);
        TPlotFile l_file;
        ASSERT_TRUE(l_file.WritePlot(&l_plot, CTavString(("taken" + std::to_string(i)).c_str())));
    }
    RescanWorkFolder();
    const std::set<std::string> l_before = WorkFiles();
    m_prompter.Clear();
    AnswerSaveAs("another");
    EXPECT_FALSE(l_wizard.SavePlot(kPlotResType));
    // The number has to be settled before any output is touched, so a save that fails for want of
    // one leaves the folder as it was.
    EXPECT_EQ(WorkFiles(), l_before) << "nothing written, nothing removed";
    // Its own name: the number it had is free for it.
    AnswerSaveAs("lostamulet");
    m_prompter.Answer(Answer::kYes);
    EXPECT_TRUE(l_wizard.SavePlot(kPlotResType)) << m_prompter.Texts().join(' ').toStdString();
    EXPECT_EQ(l_wizard.GetPlot()->ID, 0);
    EXPECT_TRUE(WorkFileExists("lostamulet.ptm"));
}

// The failure comes from the file system and not from a refused question. The wizard has to keep
// the plot marked as changed, so that closing it still offers to save.
TEST_F(PlotSave, APlotFileThatCannotBeWrittenIsReportedAndTheWizardStaysModified)
{
    TdlgPlotWizard l_wizard(nullptr, true);
    l_wizard.SetPlot(NewQuestPlot(), false, nullptr, true);
    // A folder where the file would go refuses the write.
    ASSERT_TRUE(m_install.MakeDir(std::string(kWorkFolder) + "/blocked.ptm"));
    AnswerSaveAs("blocked");
    EXPECT_FALSE(l_wizard.SavePlot(kPlotResType));
    EXPECT_TRUE(l_wizard.IsModified());
    EXPECT_FALSE(l_wizard.SavedAsPlot);
    // The message has to name the file; its exact wording is left open.
    EXPECT_NE(m_prompter.Texts().join(' ').indexOf(QStringLiteral("blocked")), -1);
}

}  // namespace plotwizard_test
