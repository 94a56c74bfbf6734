// Output into a temporary work folder, the plot file, the acquire-item script and removal.
#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <set>

#include "plotfixture.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/qdtcontainer.h"
#include "tavbase/resgff.h"

namespace plotoutput_test {

// Lists the names in a folder apart from the two dot entries, subfolders included, since the kind
// of entry is not looked at. A folder that cannot be opened gives an empty set, not a failure.
std::set<std::string> FilesIn(const std::string& a_sFolder)
{
    std::set<std::string> l_files;
    if (DIR* l_pDir = ::opendir(a_sFolder.c_str())) {
        while (const dirent* l_pEntry = ::readdir(l_pDir)) {
            const std::string l_sName = l_pEntry->d_name;
            if (l_sName != "." && l_sName != "..") {
                l_files.insert(l_sName);
            }
        }
        ::closedir(l_pDir);
    }
    return l_files;
}

// Turns a recorded resource type into the extension its file carries on disk. An unlisted type
// gives "?", so the expected name matches no written file and the comparison of the sets fails.
const char* Extension(int32_t a_nType)
{
    switch (a_nType) {
    case 2009: return "nss";
    case 2010: return "ncs";
    case 2025: return "uti";
    case 2027: return "utc";
    case 2029: return "dlg";
    case 2042: return "utd";
    case 2044: return "utp";
    case 2064: return "ndb";
    default: return "?";
    }
}

class PlotOutput : public plot_test::PlotFixture {
protected:
    std::string Folder() const { return m_install.Path(kWorkFolder); }
    std::set<std::string> Files() const { return FilesIn(Folder()); }
    // Maps each file name to its full text, so comparing two snapshots also catches a file
    // rewritten in place, which comparing Files() alone would miss.
    std::map<std::string, std::string> Contents() const
    {
        std::map<std::string, std::string> l_contents;
        for (const std::string& r_sName : Files()) {
            l_contents[r_sName] = ReadWorkFile(r_sName);
        }
        return l_contents;
    }
    std::string ReadFile(const std::string& a_sName) const { return ReadWorkFile(a_sName); }
};

// Runs the whole life of a plot: prepare, write, store in the plot file, read back and remove.
// Removal works on the copy that was read back, so the record of generated files has to survive
// the round trip.
TEST_F(PlotOutput, WritingLeavesTheRecordedFilesWhichCompileAndRemovalTakesThemOut)
{
    TPlotSummary l_plot;
    plot_test::Quest l_quest = plot_test::BuildQuest(l_plot);
    l_plot.ResRef = CResRef("oldring");
    // Taken after BuildQuest, so whatever the folder holds by then counts as existing before and
    // must still be there after removal.
    const std::set<std::string> l_before = Files();
    l_plot.SetAcquireScript(CTavString());
    ASSERT_TRUE(l_plot.Prepare());
    l_plot.Write(true);
    std::set<std::string> l_expected = l_before;
    for (const TPlotResource& r_entry : l_plot.Resources) {
        // An entry of type 2064 stays in the record but is not expected in the folder, so it is
        // left out of the set.
        if (r_entry.Type != 2064) {
            l_expected.insert(std::string(r_entry.Name.CStr()) + "." + Extension(r_entry.Type));
        }
    }
    // These three are named by hand because they are shared between plots: they also stay behind
    // when this plot is removed.
    l_expected.insert({"onacquireitem.nss", "onacquireitem.ncs", "module.jrl"});
    EXPECT_EQ(Files(), l_expected);
    // Every script of the compile list compiled against the rules' include.
    for (const TPlotCompileEntry& r_entry : l_plot.CompileList) {
        EXPECT_TRUE(WorkFileExists(std::string(r_entry.Name.CStr()) + ".ncs")) << r_entry.Name.CStr();
    }
    // The plot number is padded to three digits in generated names, so plot 7 gives "p007state".
    // The line of the acquired item stands between the two markers.
    EXPECT_EQ(ReadFile("onacquireitem.nss"),
              "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n\t// PLOT WIZARD MANAGED CODE BEGINS\n"
              "\tPWSetMinLocalIntAndJournalForItemAcquired(\"p007state\", \"ring_quest\", 4, \"Letter\", 0);\n"
              "\t// PLOT WIZARD MANAGED CODE ENDS\n}\n");
    // The blueprints name what was generated for them; the plot's copies hold no plot items.
    const TQDCreatureTemplate* l_pBandit = l_quest.m_pBandit->GetCreature();
    // Names made for a member join the plot, the member's index and a suffix: member 1 of plot 7
    // starts with "p007c001", the door is c002 and the lever c003.
    EXPECT_EQ(l_pBandit->Conversation, CResRef("p007c001bandit"));
    EXPECT_EQ(l_pBandit->m_aScripts[10], CResRef("p007c001ondeath"));
    EXPECT_TRUE(l_pBandit->m_lItems->empty());
    EXPECT_EQ(l_quest.m_pDoor->GetDoor()->m_aScripts[7], CResRef("p007c002onopen"));
    EXPECT_EQ(l_quest.m_pLever->GetPlaceable()->OnUsed, CResRef("p007c003onused"));
    EXPECT_EQ(l_quest.m_pLever->GetPlaceable()->Useable, 1);
    TJournalFile l_journal;
    ASSERT_TRUE(l_journal.Load(CTavString()));
    ASSERT_EQ(l_journal.GetCategoryCount(), 1);
    EXPECT_EQ(l_journal.GetCategory(0)->Tag, CTavString("ring_quest"));
    // The member conversation as the editor reads it back.
    TDataFile l_read;
    TDialogueFile l_dialogues;
    EXPECT_EQ(l_dialogues.LoadConversationFile(&l_read, CTavString("p007c000elder")), 2);
    EXPECT_EQ(l_read.Entries->GetChildren(-1, nullptr), 4);

    TPlotFile l_file;
    ASSERT_TRUE(l_file.WritePlot(&l_plot, CTavString("oldring")));
    TPlotSummary l_stored;
    ASSERT_TRUE(l_file.ReadPlot(&l_stored, CTavString("oldring")));
    // The stored plot is pointed at the script that the first write made. An empty name, as used
    // above, would ask for a fresh script instead.
    l_stored.SetAcquireScript(CTavString("onacquireitem"));
    EXPECT_TRUE(l_stored.RemoveGenerated());
    std::set<std::string> l_after = l_before;
    l_after.insert({"onacquireitem.nss", "onacquireitem.ncs", "module.jrl"});
    EXPECT_EQ(Files(), l_after);
    // Only the plot's line is gone. The include and both markers stay, so the next merge finds its
    // block ready.
    EXPECT_EQ(ReadFile("onacquireitem.nss"), "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n"
                                             "\t// PLOT WIZARD MANAGED CODE BEGINS\n"
                                             "\t// PLOT WIZARD MANAGED CODE ENDS\n}\n");
    TJournalFile l_emptied;
    ASSERT_TRUE(l_emptied.Load(CTavString()));
    // The journal file itself remains, emptied of the plot's category.
    EXPECT_EQ(l_emptied.GetCategoryCount(), 0);
}

// Prepares and writes the same plot object twice. The second pass has to recognise elder001 as the
// member's own name; treating it as taken would leave another numbered copy in the folder.
TEST_F(PlotOutput, ANewMembersBlueprintWrittenOnceKeepsItsNameAtTheNextWrite)
{
    TPlotSummary l_plot;
    plot_test::Quest l_quest = plot_test::BuildQuest(l_plot);
    l_plot.SetAcquireScript(CTavString());
    ASSERT_TRUE(l_plot.Prepare());
    l_plot.Write(true);
    const CResRef l_cElder = l_quest.m_pElder->GetCreature()->TemplateResRef;
    EXPECT_EQ(l_cElder, CResRef("elder001"));
    const std::set<std::string> l_first = Files();
    ASSERT_TRUE(l_plot.Prepare());
    l_plot.Write(true);
    EXPECT_EQ(l_quest.m_pElder->GetCreature()->TemplateResRef, l_cElder) << "written back under its own name";
    EXPECT_EQ(Files(), l_first) << "no second copy of the blueprint";
}

// The flag decides whether anything reaches the disk. Without it the fields meant for generated
// names are cleared in memory and the work folder keeps the same files with the same text.
TEST_F(PlotOutput, WritingWithoutTheFlagChangesOnlyTheBlueprintsInMemory)
{
    TPlotSummary l_plot;
    plot_test::Quest l_quest = plot_test::BuildQuest(l_plot);
    // Both fields start with a name, so the empty values expected below prove that the write
    // cleared them and did not merely leave them alone.
    l_quest.m_pBandit->GetCreature()->Conversation = CResRef("old_talk");
    l_quest.m_pDoor->GetDoor()->m_aScripts[7] = CResRef("old_open");
    const std::map<std::string, std::string> l_before = Contents();
    l_plot.SetAcquireScript(CTavString());
    ASSERT_TRUE(l_plot.Prepare());
    l_plot.Write(false);
    EXPECT_EQ(Contents(), l_before);
    EXPECT_EQ(l_quest.m_pBandit->GetCreature()->Conversation, CResRef());
    EXPECT_EQ(l_quest.m_pDoor->GetDoor()->m_aScripts[7], CResRef());
    EXPECT_EQ(l_quest.m_pElder->GetCreature()->TemplateResRef, CResRef("elder001")) << "a new blueprint's new name";
    EXPECT_EQ(l_plot.Journal, nullptr);
}

class AcquireScript : public plot_test::PlotFixture {
protected:
    // Writes the script first, then names it to the plot and merges. The results in these tests
    // are 0 for a script made new, 1 for a text that can take the plot's lines, 2 when no usable
    // main function is found and 3 for a damaged marker block.
    int32_t Merge(const std::string& a_sText, TPlotSummary& r_plot)
    {
        EXPECT_TRUE(WriteWorkFile("onacq.nss", a_sText));
        r_plot.SetAcquireScript(CTavString("onacq"));
        return r_plot.MergeAcquireScript();
    }
};

TEST_F(AcquireScript, AFreshScriptIsMadeUnderAFreeName)
{
    TPlotSummary l_plot;
    l_plot.SetAcquireScript(CTavString());
    EXPECT_EQ(l_plot.AcquireScript, CResRef("onacquireitem"));
    EXPECT_EQ(l_plot.MergeAcquireScript(), 0);
    // The insert line counts from zero and is that of the end marker: include 0, main 1, brace 2,
    // begin marker 3, end marker 4. New lines go in front of it and so stay inside the block.
    EXPECT_EQ(l_plot.AcquireInsertLine, 4);
    EXPECT_EQ(*l_plot.AcquireLines,
              (std::vector<std::string>{"#include \"qd_i0_plotwizard\"", "void main()", "{",
                                        "\t// PLOT WIZARD MANAGED CODE BEGINS", "\t// PLOT WIZARD MANAGED CODE ENDS",
                                        "}"}));
    // With the default name now in use in the work folder, the next plot has to take the first
    // numbered one.
    ASSERT_TRUE(WriteWorkFile("onacquireitem.nss", "void main() {}"));
    TPlotSummary l_second;
    l_second.SetAcquireScript(CTavString());
    EXPECT_EQ(l_second.AcquireScript, CResRef("onacquireitem001"));
}

// A script text with the result and the insert line expected from merging it. A text that is
// refused has -1 as its insert line.
struct MergeCase {
    const char* m_pName;
    const char* m_pText;
    int32_t m_nResult;
    int32_t m_nInsertLine;
};

TEST_F(AcquireScript, MergingFindsTheMainFunctionAndTheMarkers)
{
    // The first two texts are refused: the opening brace has to stand on its own line, and a begin
    // marker needs its end marker. The last one shows what is tolerated: a comment after the
    // include or the brace, and extra blanks around main.
    const MergeCase l_cases[] = {
        {"brace on the main line", "void main() {\n}\n", 2, -1},
        {"begin marker alone", "void main()\n{\n\t// PLOT WIZARD MANAGED CODE BEGINS\n}\n", 3, -1},
        {"include after main", "void main()\n{\n}\n#include \"qd_i0_plotwizard\"\n", 1, 4},
        {"markers kept", "#include \"qd_i0_plotwizard\" // plots\nvoid  main()\n  { /* x */\n"
                         "\t// PLOT WIZARD MANAGED CODE BEGINS\n\t// PLOT WIZARD MANAGED CODE ENDS\n}\n",
         1, 4},
    };
    for (const MergeCase& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        TPlotSummary l_plot;
        EXPECT_EQ(Merge(r_case.m_pText, l_plot), r_case.m_nResult);
        EXPECT_EQ(l_plot.AcquireInsertLine, r_case.m_nInsertLine);
    }
    // An include below main does not count, so another goes on top. The four lines grow by that
    // include and the two markers to seven, with the begin marker at index 3.
    TPlotSummary l_after;
    Merge("void main()\n{\n}\n#include \"qd_i0_plotwizard\"\n", l_after);
    EXPECT_EQ((*l_after.AcquireLines)[0], "#include \"qd_i0_plotwizard\"");
    EXPECT_EQ((*l_after.AcquireLines)[3], "\t// PLOT WIZARD MANAGED CODE BEGINS");
    EXPECT_EQ(l_after.AcquireLines->size(), 7u);
}

TEST_F(AcquireScript, CodeFollowsSeesOnlyCodeOutsideComments)
{
    // The second argument says whether the text starts inside a block comment; the third receives
    // the state at the end. It starts as true here so that a call which leaves it alone can be
    // told from one that writes false.
    bool l_bInComment = true;
    EXPECT_FALSE(TPlotSummary::CodeFollows("/* a */ // b", false, &l_bInComment));
    EXPECT_TRUE(l_bInComment) << "a walk ended by // leaves the state alone";
    EXPECT_FALSE(TPlotSummary::CodeFollows("/* a", false, &l_bInComment));
    EXPECT_TRUE(l_bInComment);
    EXPECT_TRUE(TPlotSummary::CodeFollows("x", false, &l_bInComment));
    EXPECT_FALSE(l_bInComment);
    // The text starts inside a comment that closes before the x, so code is found. The state is
    // not wanted, and null is accepted for it.
    EXPECT_TRUE(TPlotSummary::CodeFollows("still */ x", true, nullptr));
}

// Removal picks lines by the plot's own variable name and only between the markers. The p010 line
// inside the block goes, while the p001 line and the p010 line after the end marker stay.
TEST_F(AcquireScript, RemovingAPlotKeepsTheLinesOfAnother)
{
    ASSERT_TRUE(WriteWorkFile("onacquireitem.nss",
                              "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n\t// PLOT WIZARD MANAGED CODE BEGINS\n"
                              "\tPWSetMinLocalIntAndJournalForItemAcquired(\"p001state\", \"\", 1, \"A\", 0);\n"
                              "\tPWSetMinLocalIntAndJournalForItemAcquired(\"p010state\", \"\", 1, \"B\", 0);\n"
                              "\t// PLOT WIZARD MANAGED CODE ENDS\n"
                              "\tPWSetMinLocalIntAndJournalForItemAcquired(\"p010state\", \"\", 2, \"C\", 0);\n}\n"));
    TPlotSummary l_plot;
    l_plot.SetID(10);
    // Never given the acquire script: its lines are loaded on demand.
    EXPECT_TRUE(l_plot.RemoveGenerated());
    EXPECT_EQ(ReadWorkFile("onacquireitem.nss"),
              "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n\t// PLOT WIZARD MANAGED CODE BEGINS\n"
              "\tPWSetMinLocalIntAndJournalForItemAcquired(\"p001state\", \"\", 1, \"A\", 0);\n"
              "\t// PLOT WIZARD MANAGED CODE ENDS\n"
              "\tPWSetMinLocalIntAndJournalForItemAcquired(\"p010state\", \"\", 2, \"C\", 0);\n}\n");
}

}  // namespace plotoutput_test
