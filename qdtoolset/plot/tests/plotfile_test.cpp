// The plot file: what is written, what reads back, and what a hostile or damaged file cannot do.
#include <gtest/gtest.h>

#include "plotfixture.h"
#include "qdtoolset/plotfile.h"
#include "tavbase/resgff.h"

namespace plotfile_test {

// Saves plots through TPlotFile and reads them into a fresh TPlotSummary, once as a template and
// otherwise as a plot of the open module. Two plots never share objects, so references are
// compared by index or against the objects of the plot that was read. Damaged input is not made by
// the writer under test but field by field with WriteGFF, which can store values that a plot in
// memory would not hold. The files lie in the work folder of the fixture.
class PlotFile : public plot_test::PlotFixture {
protected:
    // A GFF of the file type made by the test, written into the work folder.
    template <class Fill>
    void WriteGFF(const char* a_pFile, const char* a_pFileType, Fill a_fill)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        // The type is four characters long, so a three-letter type is padded with a space, as in
        // "PTM ". A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString(a_pFileType), CTavString("V3.2")));
        a_fill(l_gff, l_top);
        std::vector<uint8_t> l_bytes;
        ASSERT_TRUE(l_gff.SaveToBuffer(l_bytes));
        // The string is built from the iterator pair, so zero bytes in the binary data do not cut
        // it short.
        ASSERT_TRUE(WriteWorkFile(a_pFile, std::string(l_bytes.begin(), l_bytes.end())));
    }
};

// Writes the fixture quest as a template, reads it into a second plot and compares the two. The
// number is the part that must not survive: plot 7 comes back as 0, and the prefix and node tags
// with it.
TEST_F(PlotFile, AFixturePlotReadsBackFieldForField)
{
    TPlotSummary l_plot;
    plot_test::Quest l_quest = plot_test::BuildQuest(l_plot);
    l_plot.Resources.push_back(TPlotResource{"p007q001_show", 2009});
    // BuildQuest does not set these fields. They get values of their own here, so that a field
    // lost in the file shows up as a difference and not as two equal defaults.
    TPlotNode& r_give = *l_quest.m_apNodes[0];
    r_give.Comments = CTavString("the start");
    r_give.GoldGive = 30;
    r_give.GoldTake = 5;
    r_give.ItemGivePickable = true;
    r_give.PreReqIsConv = true;
    r_give.Conversation.HeaderAction = CTavString("#include \"x\"\n");
    r_give.Conversation.CondGreet = CTavString("return TRUE;\n");
    r_give.SetItemTake(l_plot.GetProp(1));
    l_quest.m_apNodes[4]->UnlockerConv = false;
    TPlotFile l_file;
    ASSERT_TRUE(l_file.WriteTemplate(&l_plot, CTavString("quest")));
    TPlotSummary l_read;
    ASSERT_TRUE(l_file.ReadTemplate(&l_read, CTavString("quest")));
    EXPECT_EQ(l_read.ID, 0) << "a template carries no number";
    EXPECT_EQ(l_read.Prefix, CTavString("p000"));
    EXPECT_EQ(plot_test::Text(l_read.Name), "The Old Ring");
    EXPECT_EQ(l_read.JournalTag, CTavString("ring_quest"));
    EXPECT_TRUE(l_read.WizCreated);
    ASSERT_EQ(l_read.GetResourceCount(), 1);
    int32_t l_nType = 0;
    EXPECT_EQ(l_read.GetResource(0, &l_nType), CTavString("p007q001_show"));
    EXPECT_EQ(l_nType, 2009);
    ASSERT_EQ(l_read.GetCastCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l_read.GetCast(i)->Role, l_plot.GetCast(i)->Role);
        EXPECT_EQ(l_read.GetCast(i)->Kind, l_plot.GetCast(i)->Kind);
        EXPECT_EQ(l_read.GetCast(i)->GetTag(), l_plot.GetCast(i)->GetTag());
        EXPECT_EQ(l_read.GetCast(i)->CastID, i);
        EXPECT_EQ(l_read.GetCast(i)->IsToBeKilled, l_plot.GetCast(i)->IsToBeKilled);
        // AddNode counted these while the quest was built: 2 for the elder, 2 for the bandit, 0
        // for the door and the lever. The plot that was read has to arrive at the same numbers.
        EXPECT_EQ(l_read.GetCast(i)->ConversationNodeCount, l_plot.GetCast(i)->ConversationNodeCount);
        EXPECT_EQ(plot_test::Text(l_read.GetCast(i)->GreetPlotless), "Move along.");
        EXPECT_TRUE(l_read.GetCast(i)->NewBlueprint);
    }
    ASSERT_EQ(l_read.GetPropCount(), 2);
    EXPECT_EQ(l_read.GetPropItem(1)->Tag, CTavString("Letter"));
    EXPECT_TRUE(l_read.GetProp(1)->NewItem);
    ASSERT_EQ(l_read.GetNodeCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TPlotNode& r_was = *l_plot.GetNode(i);
        const TPlotNode& r_node = *l_read.GetNode(i);
        EXPECT_EQ(r_node.Number, i + 1);
        // The tag follows the new prefix and the node's number, which is the index plus one: index
        // 0 gives p000q001, although the plot in memory has number 7.
        EXPECT_EQ(r_node.Tag, CTavString(("p000q00" + std::to_string(i + 1)).c_str()));
        // The pointers of the two plots differ by nature, so the positions they stand for are
        // compared. For the last node these are cast 2, prerequisite 3 and unlocker 3 on both
        // sides.
        EXPECT_EQ(l_read.IndexOfCast(r_node.CastMember), l_plot.IndexOfCast(r_was.CastMember));
        EXPECT_EQ(l_read.IndexOfNode(r_node.PreReq), l_plot.IndexOfNode(r_was.PreReq));
        EXPECT_EQ(l_read.IndexOfProp(r_node.ItemGive), l_plot.IndexOfProp(r_was.ItemGive));
        EXPECT_EQ(l_read.IndexOfProp(r_node.ItemTake), l_plot.IndexOfProp(r_was.ItemTake));
        EXPECT_EQ(l_read.IndexOfCast(r_node.Unlocker), l_plot.IndexOfCast(r_was.Unlocker));
        EXPECT_EQ(r_node.ItemGiveTag, r_was.ItemGiveTag);
        EXPECT_EQ(r_node.ItemTakeTag, r_was.ItemTakeTag);
        EXPECT_EQ(r_node.Enemy, r_was.Enemy);
        EXPECT_EQ(r_node.Killable, r_was.Killable);
        EXPECT_EQ(r_node.HasConv, r_was.HasConv);
        EXPECT_EQ(r_node.XP, r_was.XP);
        EXPECT_EQ(r_node.JournalEnd, r_was.JournalEnd);
        EXPECT_EQ(r_node.PreReqIsConv, r_was.PreReqIsConv);
        EXPECT_EQ(r_node.ItemGivePickable, r_was.ItemGivePickable);
        EXPECT_EQ(r_node.GoldGive, r_was.GoldGive);
        EXPECT_EQ(r_node.GoldTake, r_was.GoldTake);
        EXPECT_EQ(r_node.Comments, r_was.Comments);
        EXPECT_EQ(r_node.Conversation.IsSingle, r_was.Conversation.IsSingle);
        EXPECT_EQ(r_node.Conversation.HeaderAction, r_was.Conversation.HeaderAction);
        EXPECT_EQ(r_node.Conversation.CondGreet, r_was.Conversation.CondGreet);
        EXPECT_EQ(plot_test::Text(r_node.JournalEntry), plot_test::Text(r_was.JournalEntry));
        // Holds for the door's node too: AddNode fills in the conversation texts even when the
        // node has no conversation.
        EXPECT_EQ(plot_test::Text(r_node.Conversation.Reject), "No.");
    }
    // The elder owns the first node, the one without a prerequisite, and so starts the plot; the
    // bandit enters at the third.
    EXPECT_TRUE(l_read.GetCast(0)->StartsPlot);
    EXPECT_FALSE(l_read.GetCast(1)->StartsPlot);
}

// A plot, unlike a template, keeps its number and refers to item blueprints by name, so what comes
// back depends on what the module holds at reading time.
TEST_F(PlotFile, APlotNamesItsItemsAndEmptyScriptsAreLeftOut)
{
    TPlotSummary l_plot;
    plot_test::BuildQuest(l_plot);
    // The letter's blueprint is in the module; the ring's is not and keeps its place empty.
    ASSERT_NE(l_plot.GetPropItem(1)->Save(CTavString(m_install.Path("modules/temp0/letter.uti").c_str())), 0);
    // The blueprint was saved straight to a path, so the folder is scanned again before the letter
    // is looked up by name.
    RescanWorkFolder();
    TPlotFile l_file;
    ASSERT_TRUE(l_file.WritePlot(&l_plot, CTavString("quest")));
    {
        // The raw file is opened because the plot reader cannot tell a missing script field from
        // an empty one: both would give an empty string. The block closes the file before it is
        // read as a plot.
        CResGFF l_gff(kPlotResType, "PTM ", CResRef("quest"));
        ASSERT_TRUE(l_gff.m_bLoaded);
        CResGFFStructRef l_top;
        ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
        CResGFFListRef l_nodes;
        ASSERT_TRUE(l_gff.GetList(&l_nodes, &l_top, "Node_List"));
        CResGFFStructRef l_first;
        ASSERT_TRUE(l_gff.GetListElement(&l_first, &l_nodes, 0));
        for (const char* l_pLabel : {"ScriptCondGreet", "ScriptAHAction", "UnlockerID", "UnlockerConv"}) {
            // A negative index means that the label is absent. The first node has no scripts of
            // its own and no unlocker, so none of the four fields may be there.
            EXPECT_LT(l_gff.GetFieldByLabel(&l_first, l_pLabel), 0) << l_pLabel;
        }
    }
    TPlotSummary l_read;
    ASSERT_TRUE(l_file.ReadPlot(&l_read, CTavString("quest")));
    EXPECT_EQ(l_read.ID, 7);
    EXPECT_EQ(l_read.Prefix, CTavString("p007"));
    ASSERT_EQ(l_read.GetPropCount(), 2);
    // The ring's entry stays in the list with a null item. Dropping it would move the letter from
    // 1 to 0, and node 4, which refers to prop 1, would then lose its item.
    EXPECT_EQ(l_read.GetPropItem(0), nullptr);
    ASSERT_NE(l_read.GetPropItem(1), nullptr);
    EXPECT_FALSE(l_read.GetProp(1)->NewItem);
    EXPECT_EQ(l_read.GetNode(3)->ItemGiveTag, CTavString("Letter")) << "the letter is still prop 1";
    EXPECT_TRUE(l_read.GetNode(0)->Conversation.HeaderAction.IsEmpty());
    // The unlocker is linked to the cast object of the plot just read, so the pointers themselves
    // can be compared here.
    EXPECT_EQ(l_read.GetNode(4)->Unlocker, l_read.GetCast(3));
}

// Stores a plot whose indices point past its lists or forward. Reading has to succeed, with such a
// reference becoming null, and only a node without a valid cast member is dropped.
TEST_F(PlotFile, ReferencesOutsideWhatWasReadGiveNone)
{
    WriteGFF("odd.ptm", "PTM ", [](CResGFF& r_gff, CResGFFStructRef& a_top) {
        r_gff.WriteFieldINT(&a_top, 4, "ID");
        CResGFFListRef l_cast;
        r_gff.AddList(&l_cast, &a_top, "Cast_List");
        CResGFFStructRef l_member;
        r_gff.AddListElement(&l_member, &l_cast, 4);
        // No blueprint kind goes with this type, so the member is kept with a null blueprint and
        // Kind -1. It still counts as cast 0, which two of the nodes below rely on.
        r_gff.WriteFieldINT(&l_member, 65535, "ResType");
        CResGFFListRef l_nodes;
        r_gff.AddList(&l_nodes, &a_top, "Node_List");
        // 0: needs node 2, stored after it; 1: names cast 9; 2: unlocker 5, prop 3.
        const int32_t l_aCast[] = {0, 9, 0};
        // The first entry's 2 points forward and must give no prerequisite. The third entry's 1
        // must come out as the first node, even though the entry between them is refused.
        const int32_t l_aPreReq[] = {2, -1, 1};
        for (int i = 0; i < 3; ++i) {
            CResGFFStructRef l_node;
            r_gff.AddListElement(&l_node, &l_nodes, 4);
            r_gff.WriteFieldINT(&l_node, l_aCast[i], "CastID");
            r_gff.WriteFieldINT(&l_node, l_aPreReq[i], "PreReqID");
            if (i == 2) {
                r_gff.WriteFieldINT(&l_node, 5, "UnlockerID");
                r_gff.WriteFieldBYTE(&l_node, 1, "UnlockerConv");
                r_gff.WriteFieldINT(&l_node, 3, "ItemGiveID");
            }
        }
    });
    TPlotSummary l_plot;
    TPlotFile l_file;
    ASSERT_TRUE(l_file.ReadPlot(&l_plot, CTavString("odd")));
    ASSERT_EQ(l_plot.GetCastCount(), 1);
    EXPECT_EQ(l_plot.GetCast(0)->GetBlueprint(), nullptr);
    EXPECT_EQ(l_plot.GetCast(0)->Kind, -1);
    ASSERT_EQ(l_plot.GetNodeCount(), 2) << "the node without cast member is refused";
    EXPECT_EQ(l_plot.GetNode(0)->PreReq, nullptr);
    // The refused node leaves no gap: the third entry of the file is now at index 1.
    EXPECT_EQ(l_plot.GetNode(1)->PreReq, l_plot.GetNode(0));
    EXPECT_EQ(l_plot.GetNode(1)->Unlocker, nullptr);
    // The file says 1, but the flag has no meaning without an unlocker, and unlocker 5 does not
    // exist in a cast of one.
    EXPECT_FALSE(l_plot.GetNode(1)->UnlockerConv);
    EXPECT_EQ(l_plot.GetNode(1)->ItemGive, nullptr);
    // Written again: the member without blueprint stays without.
    ASSERT_TRUE(l_file.WritePlot(&l_plot, CTavString("odd2")));
    TPlotSummary l_again;
    ASSERT_TRUE(l_file.ReadPlot(&l_again, CTavString("odd2")));
    EXPECT_EQ(l_again.GetCast(0)->GetBlueprint(), nullptr);
    // A file of the other kind is no plot.
    TPlotSummary l_none;
    // The file carries the type "PTM " of a plot, so reading it as a template has to fail.
    EXPECT_FALSE(l_file.ReadTemplate(&l_none, CTavString("odd")));
    // The name is set even though the read failed.
    EXPECT_EQ(l_none.ResRef, CResRef("odd"));
}

// The free number is the lowest one that no plot file of the module uses: with 0, 1 and 3 taken it
// is 2, the gap, and not 4.
TEST_F(PlotFile, FreeNumbersSkipUsedOnesAndPlotsWithoutNumber)
{
    TPlotFile l_file;
    EXPECT_EQ(l_file.GetFreeID(), 0) << "a module without plots";
    for (const int32_t l_nID : {0, 1, 3}) {
        WriteGFF(("plot" + std::to_string(l_nID) + ".ptm").c_str(), "PTM ",
                 [l_nID](CResGFF& r_gff, CResGFFStructRef& a_top) { r_gff.WriteFieldINT(&a_top, l_nID, "ID"); });
    }
    // Has a name but no ID field. Such a file must not disturb the search, and ReadName tells it
    // apart: with false it returns the name, with true an empty string.
    WriteGFF("nonumber.ptm", "PTM ", [](CResGFF& r_gff, CResGFFStructRef& a_top) {
        r_gff.WriteFieldCTavLocString(&a_top, plot_test::English("Unnumbered"), "Name");
    });
    EXPECT_EQ(l_file.GetFreeID(), 2);
    EXPECT_EQ(std::string(l_file.ReadName(CTavString("nonumber"), false).CStr()), "Unnumbered");
    EXPECT_TRUE(l_file.ReadName(CTavString("nonumber"), true).IsEmpty());
}

// The resource list comes from a file, so its names cannot be relied on to stay in the work
// folder. Removal has to pass over an unsuitable entry and still handle the ones after it.
TEST_F(PlotFile, RemovalDeletesNothingOutsideTheWorkFolderNorOfOtherTypes)
{
    ASSERT_TRUE(m_install.WriteFile("modules/outside.nss", "keep"));
    // Lies where a name such as "a/b" could lead if it were cut at the slash.
    ASSERT_TRUE(m_install.WriteFile("modules/temp0/a.nss", "keep"));
    ASSERT_TRUE(WriteWorkFile("mine.nss", "generated"));
    ASSERT_TRUE(WriteWorkFile("module.ifo", "keep"));
    TPlotSummary l_plot;
    l_plot.SetID(1);
    // Three names contain a slash or backslash, and "module" is a plain name of an existing file
    // but of a type that is not generated. Only the last entry, "mine", is to be deleted; it
    // stands last to show that the refusals before it do not end the loop.
    for (const TPlotResource& r_entry : {TPlotResource{"../outside", 2009}, TPlotResource{"a/b", 2009},
                                         TPlotResource{"..\\..\\x", 2009}, TPlotResource{"module", 2014},
                                         TPlotResource{"mine", 2009}}) {
        l_plot.Resources.push_back(r_entry);
    }
    // Entries that are passed over do not count as a failure, so the result is still true.
    EXPECT_TRUE(l_plot.RemoveGenerated());
    EXPECT_TRUE(m_install.Exists("modules/outside.nss"));
    EXPECT_TRUE(WorkFileExists("a.nss"));
    EXPECT_TRUE(WorkFileExists("module.ifo"));
    EXPECT_FALSE(WorkFileExists("mine.nss"));
}

}  // namespace plotfile_test
