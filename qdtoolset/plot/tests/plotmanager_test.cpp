// The plot manager's tree over the module's plot files: its roots and levels, the context menu,
// deleting plots, the non-plots and the blueprint search.
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "plotuifixture.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/plotmanagerframe.h"

namespace plotmanager_test {

using namespace plot_test;
using qdv::forms::Answer;
namespace fs = std::filesystem;

// Loads plot files from the work folder into a TfraPlotManager and checks the tree, the context
// menu and the files left on disk. A test that needs plots calls WritePlots and then Reload, and
// reaches its nodes by child index: root, plot, cast or props, then role and blueprint. Delete
// works on the tree's current item, so a test sets that first and queues the prompter's answer
// before the action that asks. m_nPlotsChanged counts the frame's change callbacks.
class PlotManager : public PlotUiFixture {
protected:
    // The fixture's plot as "amulet" (made by the wizard) and a non-plot "stash" with the chest.
    void WritePlots()
    {
        m_plot.ResRef = CResRef("amulet");
        m_plot.SetID(3);
        // The plot lists this resource and the file of that name is written next, so the delete
        // test can check that listed files go with the plot.
        m_plot.AddResourceName(CTavString("p003_talk"), 2029);
        ASSERT_TRUE(WriteWorkFile("p003_talk.dlg", "generated"));
        TPlotFile l_file;
        ASSERT_TRUE(l_file.WritePlot(&m_plot, CTavString("amulet")));
        TPlotSummary l_stash;
        // This flag marks the summary as a non-plot; the frame then puts it under the second root.
        l_stash.WizCreated = false;
        l_stash.Name = English("Stash");
        // The chest takes the plot giver's role, so its node is stash, cast, first role, first
        // child: the menu path {1, 0, 0, 0, 0}.
        l_stash.SetPlotGiverBlueprint(MakeBlueprint<TQDPlaceableTemplate>("stashbox", "StashBox"));
        l_stash.InsertProp(MakeProp("gem", "Gem"), -1);
        ASSERT_TRUE(l_file.WritePlot(&l_stash, CTavString("stash")));
        // A plot names its props' blueprints, which the module holds.
        for (const char* l_pItem : {"amulet", "gatekey", "gem"}) {
            const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + l_pItem + ".uti");
            // Save reports success with a non-zero value, hence the comparison with 0.
            ASSERT_NE(MakeBlueprint<TQDItemTemplate>(l_pItem, l_pItem)->Save(CTavString(l_sPath.c_str())), 0);
        }
        // Comes last, so that the scan sees the plot files, the dialog and the item blueprints
        // written above.
        RescanWorkFolder();
    }
    // Qt's child() gives null for an index out of range, and a nested Child call would then
    // dereference it; the indices must fit the tree WritePlots produces.
    static QTreeWidgetItem* Child(QTreeWidgetItem* a_pNode, int a_nIndex) { return a_pNode->child(a_nIndex); }
    // The names come out in the order of the list below, not in menu order, so a case must name
    // its expected actions in that order too.
    std::vector<std::string> VisibleActions() const
    {
        std::vector<std::string> l_names;
        for (QAction* l_pAction : {m_pFrame->actNew, m_pFrame->actNewNonPlot, m_pFrame->actEdit, m_pFrame->actSelect,
                                   m_pFrame->actDelete, m_pFrame->actAddToNonPlot}) {
            if (l_pAction->isVisible()) {
                l_names.push_back(l_pAction->objectName().toStdString());
            }
        }
        return l_names;
    }
    void SetUp() override
    {
        PlotUiFixture::SetUp();
        // No Qt parent is given, so the unique_ptr is the sole owner and TearDown decides when the
        // frame goes.
        m_pFrame = std::make_unique<TfraPlotManager>(nullptr);
        m_pFrame->SetOnPlotsChanged([this] { ++m_nPlotsChanged; });
    }
    void TearDown() override
    {
        // The frame goes before the fixture is taken down, in reverse of SetUp, so it doesn't
        // outlive what the fixture set up for it.
        m_pFrame.reset();
        PlotUiFixture::TearDown();
    }

    std::unique_ptr<TfraPlotManager> m_pFrame;
    int m_nPlotsChanged = 0;
};

TEST_F(PlotManager, AModuleWithoutPlotsShowsTheTwoRootsAndNoProgressWindow)
{
    m_pFrame->Reload();
    ASSERT_EQ(m_pFrame->tvMain->topLevelItemCount(), 2);
    EXPECT_EQ(m_pFrame->tvMain->topLevelItem(0)->text(0).toStdString(), "#2420");
    EXPECT_EQ(m_pFrame->tvMain->topLevelItem(1)->text(0).toStdString(), "#3579");
    EXPECT_EQ(m_pFrame->tvMain->topLevelItem(0)->childCount(), 0);
    // Without a plot file to read no progress window is due; the test below expects one window for
    // a reload of two files.
    EXPECT_EQ(m_pFrame->ProgressWindowsShown, 0);
}

TEST_F(PlotManager, PlotsAndNonPlotsStandUnderTheirRootsWithTheirCastAndProps)
{
    WritePlots();
    m_pFrame->Reload();
    EXPECT_EQ(m_pFrame->ProgressWindowsShown, 1);
    ASSERT_EQ(m_pFrame->PlotsRoot()->childCount(), 1);
    ASSERT_EQ(m_pFrame->NonPlotsRoot()->childCount(), 1);
    QTreeWidgetItem* l_pPlot = Child(m_pFrame->PlotsRoot(), 0);
    EXPECT_EQ(l_pPlot->text(0).toStdString(), "Lost Amulet");
    QTreeWidgetItem* l_pCast = Child(l_pPlot, 0);
    EXPECT_EQ(l_pCast->text(0).toStdString(), "#2922");
    ASSERT_EQ(l_pCast->childCount(), 3);
    // Under the cast stand the roles, and under a role its blueprints: cast, role 0, blueprint 0
    // is the giver.
    EXPECT_EQ(Child(Child(l_pCast, 0), 0)->text(0).toStdString(), "Mara");
    EXPECT_EQ(Child(l_pCast, 2)->childCount(), 2) << "the door and the chest";
    EXPECT_EQ(Child(l_pPlot, 1)->childCount(), 2) << "the two props";
}

// The actions are compared as a whole list, so an action too many fails a case just as a missing
// one does.
struct MenuCase {
    const char* m_pName;
    std::vector<int> m_path;  // from the top level: root, then child indices; empty: no node
    std::vector<std::string> m_actions;
};

void PrintTo(const MenuCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// TEST_P needs the parameter interface on its fixture; deriving from PlotManager adds WritePlots
// and the frame.
class PlotManagerMenu : public PlotManager, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(PlotManagerMenu, OffersTheActionsOfTheNodesKind)
{
    WritePlots();
    m_pFrame->Reload();
    const MenuCase& r_case = GetParam();
    QTreeWidgetItem* l_pNode = nullptr;
    // The first index picks a top-level item and the later ones descend: {1, 0, 1, 0} is the
    // non-plots root, the stash, its props, the gem.
    for (size_t i = 0; i < r_case.m_path.size(); ++i) {
        l_pNode = i == 0 ? m_pFrame->tvMain->topLevelItem(r_case.m_path[0]) : l_pNode->child(r_case.m_path[i]);
        ASSERT_NE(l_pNode, nullptr);
    }
    // An empty path leaves the node null, as for a click beside the nodes: no menu is offered, and
    // the action list isn't compared.
    if (l_pNode == nullptr) {
        EXPECT_FALSE(m_pFrame->PrepareContextMenu(nullptr));
        return;
    }
    // True doesn't promise a visible action: a role of a plot passes here with an empty list.
    ASSERT_TRUE(m_pFrame->PrepareContextMenu(l_pNode));
    EXPECT_EQ(VisibleActions(), r_case.m_actions);
}

// The same depth gives different menus: a plot's blueprint can just be selected, a non-plot's can
// be deleted as well. The case names become part of the test names, so they must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Nodes, PlotManagerMenu,
    ::testing::Values(MenuCase{"EmptySpace", {}, {}}, MenuCase{"PlotsRoot", {0}, {"actNew"}},
                      MenuCase{"NonPlotsRoot", {1}, {"actNewNonPlot"}},
                      MenuCase{"Plot", {0, 0}, {"actEdit", "actDelete"}},
                      MenuCase{"NonPlot", {1, 0}, {"actDelete"}},
                      MenuCase{"BlueprintOfAPlot", {0, 0, 0, 0, 0}, {"actSelect"}},
                      MenuCase{"BlueprintOfANonPlot", {1, 0, 0, 0, 0}, {"actSelect", "actDelete"}},
                      MenuCase{"PropOfANonPlot", {1, 0, 1, 0}, {"actSelect", "actDelete"}},
                      MenuCase{"RoleOfANonPlot", {1, 0, 0, 1}, {"actAddToNonPlot"}},
                      MenuCase{"PropsOfANonPlot", {1, 0, 1}, {"actAddToNonPlot"}},
                      MenuCase{"RoleOfAPlot", {0, 0, 0, 1}, {}}),
    [](const ::testing::TestParamInfo<MenuCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(PlotManager, DeletingAPlotAsksWithNoAsDefaultAndRemovesItsFiles)
{
    WritePlots();
    m_pFrame->Reload();
    m_pFrame->tvMain->setCurrentItem(Child(m_pFrame->PlotsRoot(), 0));
    m_prompter.Answer(Answer::kNo);
    m_pFrame->actDeleteExecute();
    EXPECT_EQ(m_prompter.Prompts().back().defaultAnswer, Answer::kNo);
    EXPECT_EQ(m_prompter.Texts().back().toStdString(), "#58003");
    EXPECT_TRUE(WorkFileExists("amulet.ptm"));
    // The refused delete left the plot's node current, so the second attempt needs no new
    // selection.
    m_prompter.Answer(Answer::kYes);
    m_pFrame->actDeleteExecute();
    EXPECT_FALSE(WorkFileExists("amulet.ptm"));
    EXPECT_FALSE(WorkFileExists("p003_talk.dlg"));
    EXPECT_EQ(m_pFrame->PlotsRoot()->childCount(), 0);
    // Two attempts but one callback: the refused one must not report a change.
    EXPECT_EQ(m_nPlotsChanged, 1);
}

TEST_F(PlotManager, APlotWhoseRemovalFailsStaysInTheTree)
{
    WritePlots();
    m_pFrame->Reload();
    // A folder in the plot file's place cannot be removed as a file.
    const std::string l_sFile = m_install.Path(std::string(kWorkFolder) + "/amulet.ptm");
    // The file has to go first, as create_directories can't make a folder where a regular file
    // stands. The inner folder keeps the new one from being empty, since std::filesystem::remove
    // would delete an empty folder.
    fs::remove(l_sFile);
    fs::create_directories(l_sFile + "/inside");
    m_pFrame->tvMain->setCurrentItem(Child(m_pFrame->PlotsRoot(), 0));
    m_prompter.Answer(Answer::kYes);
    m_pFrame->actDeleteExecute();
    EXPECT_EQ(m_pFrame->PlotsRoot()->childCount(), 1);
    EXPECT_EQ(m_nPlotsChanged, 0);
}

TEST_F(PlotManager, NewNonPlotsAreSavedUnderTheFirstFreeNames)
{
    m_pFrame->Reload();
    for (const char* l_pName : {"Loot", "Spare"}) {
        m_prompter.AnswerText(QString::fromLatin1(l_pName));
        // The root is made current again in each round, before the action that asks for the name.
        m_pFrame->tvMain->setCurrentItem(m_pFrame->NonPlotsRoot());
        m_pFrame->actNewNonPlotExecute();
    }
    m_prompter.CancelText();
    m_pFrame->actNewNonPlotExecute();
    ASSERT_EQ(m_pFrame->NonPlotsRoot()->childCount(), 2) << "a cancelled name adds nothing";
    // New non-plots live in the frame's memory until SaveNonPlots writes them.
    EXPECT_FALSE(WorkFileExists("_0ptm.ptm"));
    ASSERT_TRUE(m_pFrame->SaveNonPlots());
    TPlotFile l_file;
    TPlotSummary l_first;
    TPlotSummary l_second;
    // Reading into fresh summaries checks the files themselves; the names follow the order of
    // creation, "Loot" in _0ptm and "Spare" in _1ptm.
    ASSERT_TRUE(l_file.ReadPlot(&l_first, CTavString("_0ptm")));
    ASSERT_TRUE(l_file.ReadPlot(&l_second, CTavString("_1ptm")));
    EXPECT_EQ(Text(l_first.Name), "Loot");
    EXPECT_EQ(Text(l_second.Name), "Spare");
    EXPECT_FALSE(l_first.WizCreated);
}

TEST_F(PlotManager, FindsThePlotsUsingABlueprintWhateverTheCase)
{
    WritePlots();
    m_pFrame->Reload();
    EXPECT_FALSE(m_pFrame->FindPlotUsingBlueprint(CTavString("MARA"), 2027).IsEmpty());
    // The gem is the stash's prop, so the search has to cover the non-plots too.
    EXPECT_FALSE(m_pFrame->FindPlotUsingBlueprint(CTavString("Gem"), 2025).IsEmpty());
    EXPECT_TRUE(m_pFrame->FindPlotUsingBlueprint(CTavString("mara"), 2025).IsEmpty()) << "the type counts";
    EXPECT_TRUE(m_pFrame->FindPlotUsingBlueprint(CTavString("nobody"), 2027).IsEmpty());
}

TEST_F(PlotManager, RemovingANonPlotsBlueprintTakesItOutOfThePlotAndTheTree)
{
    WritePlots();
    m_pFrame->Reload();
    QTreeWidgetItem* l_pStash = Child(m_pFrame->NonPlotsRoot(), 0);
    // This is the frame's own summary, not a copy: the check after the delete reads the change
    // through the same pointer.
    TPlotSummary* l_pPlot = m_pFrame->PlotOfNode(l_pStash);
    ASSERT_NE(l_pPlot, nullptr);
    ASSERT_NE(l_pPlot->GetPlotGiver(), nullptr);
    m_pFrame->tvMain->setCurrentItem(Child(Child(Child(l_pStash, 0), 0), 0));
    m_pFrame->actDeleteExecute();
    EXPECT_EQ(l_pPlot->GetPlotGiver(), nullptr);
    // The role's node stays in the tree without children, so a new blueprint can still be added
    // there.
    EXPECT_EQ(Child(Child(l_pStash, 0), 0)->childCount(), 0);
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << "a non-plot's blueprint goes without a question";
}

}  // namespace plotmanager_test
