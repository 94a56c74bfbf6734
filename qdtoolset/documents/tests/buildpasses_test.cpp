/*
 * Runs the verification dialog over small generated modules and compares its result lines, report
 * records and written files with fixed expectations. Nearly every test first writes resources into
 * the work folder, then ticks boxes, calls Execute(true) and reads Lines() and ResultReport(),
 * whose indexes run in step. Four fixtures split the passes into compiling, missing resources,
 * unused resources and spelling. The compile fixture adds a frame to read the modified flag from,
 * and the spelling fixture adds a small dictionary. The nesting test at the end bypasses the
 * dialog and calls SpellCheckStructure on a structure tree in memory.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QMetaObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/frame.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/spellcheck.h"
#include "scriptcompiler/scriptcompiler.h"
#include "testsupport/scriptedprompter.h"
#include "verifyfixture.h"

namespace buildpasses_test {

using namespace verify_test;


// ---- compile and recompute ----

class BuildCompile : public verify_test::VerifyFixture {
protected:
    void SetUp() override
    {
        VerifyFixture::SetUp();
        WriteModule({"yard"});
        WriteArea("yard", "Yard");
        m_pFrame = std::make_unique<TfrmFrame>();
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: the tests ask for the dialog after SetUp has
        // made the frame, so the dialog goes while the frame still exists, and both go before the
        // base fixture.
        m_pDialog.reset();
        m_pFrame.reset();
        VerifyFixture::TearDown();
    }
    // A run of the compile group alone (its scripts and blueprints; no palettes without a palette
    // pane).
    void RunCompile()
    {
        TdlgVerifyModule& r_dialog = Dialog();
        OnlyMaster(r_dialog.xbCompile);
        r_dialog.Execute(true);
    }
    // Lives from SetUp to TearDown; the tests read IsModified() from it to see whether a run
    // changed the module.
    std::unique_ptr<TfrmFrame> m_pFrame;
};

// Four scripts cover the outcomes: a main, a StartingConditional, a file with neither, and a main
// with a missing semicolon. The file with neither counts as an include, so it yields no .ncs and
// no error line either; only the syntax error is reported.
TEST_F(BuildCompile, EntryPointsDecideWhatIsAnError)
{
    ASSERT_TRUE(WriteWorkFile("good.nss", "void main() { PrintInteger(1); }\n"));
    ASSERT_TRUE(WriteWorkFile("cond.nss", "int StartingConditional() { return 1; }\n"));
    ASSERT_TRUE(WriteWorkFile("inc.nss", "int Helper() { return 2; }\n"));
    ASSERT_TRUE(WriteWorkFile("bad.nss", "void main() { PrintInteger(1) }\n"));
    RunCompile();
    EXPECT_EQ(Lines(), QStringList{"error bad.nss"});
    const VerifyReport* l_pReport = m_pDialog->ResultReport(0);
    ASSERT_NE(l_pReport, nullptr);
    EXPECT_EQ(l_pReport->Kind, 2);
    // The record holds the name without its extension, so ResType is what tells bad.nss from
    // another resource called "bad".
    EXPECT_EQ(l_pReport->Name, CTavString("bad"));
    EXPECT_EQ(l_pReport->ResType, 2009);
    EXPECT_TRUE(m_posted.contains("error bad.nss"));
    EXPECT_TRUE(WorkFileExists("good.ncs"));
    EXPECT_TRUE(WorkFileExists("cond.ncs"));
    EXPECT_FALSE(WorkFileExists("inc.ncs"));
    EXPECT_FALSE(WorkFileExists("bad.ncs"));
    // One failed script does not cancel the change: good.ncs and cond.ncs were still written, so
    // the module counts as modified.
    EXPECT_TRUE(m_pFrame->IsModified());
}

// Compiles the same sources twice, once through the dialog and once with a CScriptCompiler driven
// by hand, and expects the same bytes from both.
TEST_F(BuildCompile, TheCompiledFilesAreThoseOfACompilerLoop)
{
    const std::vector<std::string> l_names = {"alpha", "beta", "gamma"};
    for (size_t i = 0; i < l_names.size(); ++i) {
        // Each script gets its own number (alpha 0, beta 1, gamma 2), so the sources differ and
        // code saved under the wrong name can show up in the comparison.
        ASSERT_TRUE(WriteWorkFile(l_names[i] + ".nss",
                                  "void main() { int n = " + std::to_string(i) + "; PrintInteger(n * 3); }\n"));
    }
    RunCompile();
    std::vector<std::string> l_built;
    for (const std::string& r_sName : l_names) {
        l_built.push_back(ReadWorkFile(r_sName + ".ncs"));
        ASSERT_FALSE(l_built.back().empty()) << r_sName;
        // The dialog's output is kept in l_built and deleted from disk; otherwise a second compile
        // that wrote nothing would be compared with the first one's files and pass.
        std::filesystem::remove(m_install.Path(std::string(kWorkFolder) + "/" + r_sName + ".ncs"));
    }
    // The deletions went straight to the file system, so the folder is scanned again before the
    // compiler works in it.
    RescanWorkFolder();
    // One compiler object serves all three files and is cleaned up once, after the last; a
    // clean-up inside the loop would no longer be the sequence the dialog is compared with.
    CScriptCompiler l_compiler;
    l_compiler.SetIdentifierSpecification(CTavString("qdscript"));
    l_compiler.SetOutputAlias(CTavString(kWorkFolderAlias));
    for (const std::string& r_sName : l_names) {
        ASSERT_EQ(l_compiler.CompileFile(CTavString(r_sName.c_str())), 0);
    }
    l_compiler.CleanUpAfterCompiles();
    for (size_t i = 0; i < l_names.size(); ++i) {
        EXPECT_EQ(ReadWorkFile(l_names[i] + ".ncs"), l_built[i]) << l_names[i];
    }
}

TEST_F(BuildCompile, DebugFilesOnlyWhenAsked)
{
    ASSERT_TRUE(WriteWorkFile("good.nss", "void main() { PrintInteger(1); }\n"));
    for (uint8_t l_nDebug : {uint8_t{0}, uint8_t{1}}) {
        // Cast to int because a uint8_t would be streamed as a character, not as a readable
        // number.
        SCOPED_TRACE(static_cast<int>(l_nDebug));
        // Removed before each run so that a .ndb found afterwards comes from that run. On the
        // first pass there is nothing to delete, which std::filesystem::remove reports by
        // returning false and not by throwing.
        std::filesystem::remove(m_install.Path(std::string(kWorkFolder) + "/good.ndb"));
        m_options.GenerateDebugInfo = l_nDebug;
        RunCompile();
        EXPECT_TRUE(WorkFileExists("good.ncs"));
        EXPECT_EQ(WorkFileExists("good.ndb"), l_nDebug != 0);
    }
}

TEST_F(BuildCompile, AModuleWithoutScriptsStaysUnmodified)
{
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyBoxes({r_dialog.xbCompile, r_dialog.xbCompileScripts});
    r_dialog.Execute(true);
    // "#67112" is the single line left by a run with nothing to report; the encounter and spelling
    // tests below rely on it in the same way.
    EXPECT_EQ(Lines(), QStringList{"#67112"});
    EXPECT_FALSE(m_pFrame->IsModified());
}

TEST_F(BuildCompile, NoLogFolderSkipsOnlyTheScripts)
{
    std::filesystem::remove_all(m_install.Path("logs"));
    // A plain file now occupies the name "logs", so a folder of that name cannot simply be created
    // again during the run.
    ASSERT_TRUE(m_install.WriteFile("logs", "a file where the folder should be"));
    ASSERT_TRUE(WriteWorkFile("good.nss", "void main() { PrintInteger(1); }\n"));
    ASSERT_TRUE(WriteWorkFile("broken.uti", "not a blueprint"));
    qdv::test::ScriptedPrompter l_prompter;
    // The scripted prompter has to be in place before the run, since the message about the log
    // folder comes up inside Execute.
    qdv::forms::ScopedPrompter l_scope(l_prompter);
    RunCompile();
    ASSERT_FALSE(l_prompter.Texts().isEmpty());
    EXPECT_EQ(l_prompter.Texts()[0].toStdString(), "#67306");
    EXPECT_FALSE(WorkFileExists("good.ncs"));
    // The item step still ran: it names the blueprint it could not read.
    EXPECT_TRUE(Lines().contains("Not recomputed: broken.uti")) << Lines().join("|").toStdString();
}

TEST_F(BuildCompile, AnUnloadableBlueprintKeepsItsFile)
{
    for (const char* l_pFile : {"broken.uti", "broken.utc", "broken.ute"}) {
        // Each file's garbage contains its own name, so the later comparison notices a file that
        // was overwritten with another one's content as well as one that was changed.
        ASSERT_TRUE(WriteWorkFile(l_pFile, std::string("GFF garbage of ") + l_pFile));
    }
    RunCompile();
    for (const char* l_pFile : {"broken.uti", "broken.utc", "broken.ute"}) {
        EXPECT_EQ(ReadWorkFile(l_pFile), std::string("GFF garbage of ") + l_pFile);
        EXPECT_TRUE(Lines().contains(QString("Not recomputed: ") + l_pFile)) << l_pFile;
    }
}

// Only the encounter box is ticked within the compile group. "orc" has a blueprint and "ghost" has
// none, so the recompute should keep the first and drop the second.
TEST_F(BuildCompile, EncountersAloneRecomputeEveryKindAndThePlacedOnes)
{
    ASSERT_TRUE(WriteWorkFile("sword.uti", BuildGFF("UTI ", ResRefs({{"TemplateResRef", "sword"}}))));
    ASSERT_TRUE(WriteWorkFile("orc.utc", BuildGFF("UTC ", ResRefs({{"TemplateResRef", "orc"}}))));
    ASSERT_TRUE(WriteWorkFile("band.ute", BuildGFF("UTE ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                  r_gff.WriteFieldCResRef(a_pTop, CResRef("band"), "TemplateResRef");
                                  WriteList(r_gff, a_pTop, "CreatureList",
                                            {ResRefs({{"ResRef", "orc"}}), ResRefs({{"ResRef", "ghost"}})});
                              })));
    WriteArea("yard", "Yard", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        WriteList(r_gff, a_pTop, "Encounter List",
                  {[](CResGFF& r_inner, CResGFFStructRef* a_pStruct) {
                      r_inner.WriteFieldCResRef(a_pStruct, CResRef("band"), "TemplateResRef");
                      // The placed encounter lists nothing but the ghost, so its creature list has
                      // no valid entry left after the run, while the blueprint's list still has
                      // the orc.
                      WriteList(r_inner, a_pStruct, "CreatureList", {ResRefs({{"ResRef", "ghost"}})});
                  }},
                  7);
    });
    // Taken before the run, to show afterwards that the .git was really rewritten.
    const std::string l_sGit = ReadWorkFile("yard.git");
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyBoxes({r_dialog.xbCompile, r_dialog.xbCompileEncounter});
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), QStringList{"#67112"});
    // The encounter blueprint and the placed encounter lost the creature that has no blueprint.
    const std::string l_sEncounter = ReadWorkFile("band.ute");
    // Searching the raw bytes is enough because a resource reference is stored in a GFF file as
    // plain characters.
    EXPECT_NE(l_sEncounter.find("orc"), std::string::npos);
    EXPECT_EQ(l_sEncounter.find("ghost"), std::string::npos);
    const std::string l_sPlaced = ReadWorkFile("yard.git");
    EXPECT_NE(l_sPlaced, l_sGit);
    EXPECT_EQ(l_sPlaced.find("ghost"), std::string::npos);
    EXPECT_TRUE(m_pFrame->IsModified());
}

// ---- missing resources ----

class BuildMissing : public verify_test::VerifyFixture {};

// Builds one placed creature per script name, in order, so a name's index in the vector is also
// the creature's position in the area. The lambda runs later and therefore holds its own copy of
// the vector; that copies pointers only, so the names must outlive it, as string literals do.
TFields PlacedCreatures(std::vector<const char*> a_scripts)
{
    return [a_scripts](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        std::vector<TFields> l_creatures;
        for (const char* l_pScript : a_scripts) {
            l_creatures.push_back(ResRefs({{"ScriptHeartbeat", l_pScript}}));
        }
        WriteList(r_gff, a_pTop, "Creature List", l_creatures, 4);
    };
}

TEST_F(BuildMissing, PlacedObjectsAreNamedByTheirPositions)
{
    WriteModule({"yard"});
    ASSERT_TRUE(WriteWorkFile("here.nss", "void main() { }\n"));
    WriteArea("yard", "Yard", PlacedCreatures({"nothere", "here", "nothere"}));
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyMaster(r_dialog.xbMissing);
    r_dialog.Execute(true);
    // Positions count from zero and include creatures without a fault: "here" at 1 gives no line,
    // yet the last creature stays #2. The same missing script is reported once per creature. The
    // outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    ASSERT_EQ(Lines(), (QStringList{"Yard Creature #0: nothere.nss", "Yard Creature #2: nothere.nss"}));
    for (int i = 0; i < 2; ++i) {
        const VerifyReport* l_pReport = r_dialog.ResultReport(i);
        ASSERT_NE(l_pReport, nullptr);
        EXPECT_EQ(l_pReport->Kind, 1);
        EXPECT_EQ(l_pReport->Name, CTavString("yard"));
        EXPECT_EQ(l_pReport->ResType, 2027);
        EXPECT_EQ(l_pReport->Index, i * 2);
    }
}

TEST_F(BuildMissing, AModuleScriptNamesTheModuleInfo)
{
    WriteModule({"yard"}, ResRefs({{"Mod_OnHeartbeat", "beat"}}));
    WriteArea("yard", "Yard");
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyMaster(r_dialog.xbMissing);
    r_dialog.Execute(true);
    // An area's line starts with the area name; the module has none, so its line starts with the
    // space that would follow the name.
    ASSERT_EQ(Lines(), QStringList{" module.ifo: beat.nss"});
    const VerifyReport* l_pReport = r_dialog.ResultReport(0);
    ASSERT_NE(l_pReport, nullptr);
    EXPECT_EQ(l_pReport->Name, CTavString("module"));
    EXPECT_EQ(l_pReport->ResType, 2014);
    // -1 marks a finding that is not a placed object and so has no position.
    EXPECT_EQ(l_pReport->Index, -1);
}

// Runs the pass twice on one dialog with different boxes. The module's own script is reported both
// times, the placed creature's only with the areas box and the blueprint's only with the creatures
// box. The second result also shows that a run starts with an empty list.
TEST_F(BuildMissing, AreasAloneWalkTheModuleAndTheAreas)
{
    WriteModule({"yard"}, ResRefs({{"Mod_OnHeartbeat", "beat"}}));
    WriteArea("yard", "Yard", PlacedCreatures({"placed"}));
    ASSERT_TRUE(WriteWorkFile("orc.utc", BuildGFF("UTC ", ResRefs({{"ScriptHeartbeat", "blueprint"}}))));
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyBoxes({r_dialog.xbMissing, r_dialog.xbMissingAreas});
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), (QStringList{" module.ifo: beat.nss", "Yard Creature #0: placed.nss"}));
    OnlyBoxes({r_dialog.xbMissing, r_dialog.xbMissingCreatures});
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), (QStringList{" module.ifo: beat.nss", "Creature orc.utc: blueprint.nss"}));
}

TEST_F(BuildMissing, ACancelKeepsTheLinesFoundSoFar)
{
    WriteModule({"yard"});
    WriteArea("yard", "Yard");
    ASSERT_TRUE(WriteWorkFile("orc.utc", BuildGFF("UTC ", ResRefs({{"ScriptHeartbeat", "fromorc"}}))));
    ASSERT_TRUE(WriteWorkFile("gate.utd", BuildGFF("UTD ", ResRefs({{"OnOpen", "fromgate"}}))));
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyBoxes({r_dialog.xbMissing, r_dialog.xbMissingCreatures, r_dialog.xbMissingDoors, r_dialog.xbMissingAreas});
    // Cancel is pressed while the first blueprint kind runs.
    QMetaObject::invokeMethod(
        &r_dialog, [&] { r_dialog.Progress->CancelPressed = true; }, Qt::QueuedConnection);
    // The queued call does not run where it is made but once events are processed on this thread
    // during Execute, so the flag is set in the middle of the run. The creature's line is already
    // found by then and stays; the door and the area add none.
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), QStringList{"Creature orc.utc: fromorc.nss"});
    EXPECT_EQ(m_posted.back(), "#40049");
}

// ---- unused resources ----

class BuildUnused : public verify_test::VerifyFixture {};

// Wraps one set of fields as the only element of the named list, with a_nId passed on for the
// element. All arguments are captured by value because the returned function is called after
// Placed has returned.
TFields Placed(const char* a_pList, uint32_t a_nId, TFields a_fields)
{
    return [=](CResGFF& r_gff, CResGFFStructRef* a_pTop) { WriteList(r_gff, a_pTop, a_pList, {a_fields}, a_nId); };
}

TEST_F(BuildUnused, WhatCountsAsAUse)
{
    // One row of the table: m_setup adds or replaces resources on top of the common ones, and
    // m_bReported tells whether m_sLine must appear among the result lines. Other lines are
    // ignored, since unrelated resources may be unused too.
    struct Case {
        const char* m_pName;
        std::function<void()> m_setup;
        QString m_sLine;
        bool m_bReported;
    };
    const std::vector<Case> l_cases = {
        {"trap script of a trigger",
         [this] {
             // This row and the next use the same field with the same script; it counts as a use
             // in a door but not in a trigger, so "trap" is reported only here.
             ASSERT_TRUE(WriteWorkFile("t.utt", BuildGFF("UTT ", ResRefs({{"OnTrapTriggered", "trap"}}))));
         },
         "unused nss trap", true},
        {"trap script of a door",
         [this] {
             ASSERT_TRUE(WriteWorkFile("d.utd", BuildGFF("UTD ", ResRefs({{"OnTrapTriggered", "trap"}}))));
         },
         "unused nss trap", false},
        {"chat script of the module",
         [this] { WriteModule({"yard"}, ResRefs({{"Mod_OnPlrChat", "trap"}})); },
         "unused nss trap", true},
        {"load script of the module",
         [this] { WriteModule({"yard"}, ResRefs({{"Mod_OnModLoad", "trap"}})); },
         "unused nss trap", false},
        {"script of a conversation reply",
         [this] {
             // Replaces the empty talk.dlg that the loop below has already written.
             ASSERT_TRUE(WriteWorkFile("talk.dlg", BuildGFF("DLG ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                                   WriteList(r_gff, a_pTop, "ReplyList", {ResRefs({{"Script", "trap"}})});
                                               })));
         },
         "unused nss trap", false},
        {"item inside a placed container",
         [this] {
             // The gem lies one level below the placed object, in the container's own ItemList, so
             // the search for uses has to go into nested lists.
             WriteArea("yard", "Yard", Placed("List", 0, [](CResGFF& r_gff, CResGFFStructRef* a_pItem) {
                                  r_gff.WriteFieldCResRef(a_pItem, CResRef("bag"), "TemplateResRef");
                                  WriteList(r_gff, a_pItem, "ItemList",
                                            {ResRefs({{"TemplateResRef", "gem"}})});
                              }));
         },
         "unused uti gem", false},
        {"item only in a creature blueprint",
         [this] {
             // Unlike the container's content above, an item named only by a blueprint's inventory
             // does not count as used.
             ASSERT_TRUE(WriteWorkFile("orc.utc", BuildGFF("UTC ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                                  WriteList(r_gff, a_pTop, "ItemList",
                                                            {ResRefs({{"InventoryRes", "gem"}})});
                                              })));
         },
         "unused uti gem", true},
        {"blueprint placed under another case",
         [this] {
             // The area says "GEM" and the file is gem.utw, so names must match without regard to
             // case. The common gem.uti shares the name but not the type, which is why the line
             // names utw.
             WriteArea("yard", "Yard", Placed("WaypointList", 5, ResRefs({{"TemplateResRef", "GEM"}})));
             ASSERT_TRUE(WriteWorkFile("gem.utw", BuildGFF("UTW ", nullptr)));
         },
         "unused utw gem", false},
        {"conversation of a placed door",
         [this] {
             WriteArea("yard", "Yard", Placed("Door List", 8, ResRefs({{"Conversation", "talk"}})));
         },
         "unused dlg talk", false},
        {"conversation of nothing", [] {}, "unused dlg talk", true},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        // The folder is emptied for each row, or a use written by an earlier row would still count
        // in the later ones.
        std::filesystem::remove_all(m_install.Path(kWorkFolder));
        ASSERT_TRUE(m_install.MakeDir(kWorkFolder));
        WriteModule({"yard"});
        WriteArea("yard", "Yard");
        ASSERT_TRUE(WriteWorkFile("trap.nss", "void main() { }\n"));
        ASSERT_TRUE(WriteWorkFile("gem.uti", BuildGFF("UTI ", nullptr)));
        ASSERT_TRUE(WriteWorkFile("talk.dlg", BuildGFF("DLG ", nullptr)));
        // Runs after the common files so that a row can overwrite the module, the area or the
        // conversation with its own version.
        r_case.m_setup();
        TdlgVerifyModule& r_dialog = Dialog();
        OnlyMaster(r_dialog.xbUnused);
        r_dialog.Execute(true);
        EXPECT_EQ(Lines().contains(r_case.m_sLine), r_case.m_bReported) << Lines().join("|").toStdString();
    }
}

TEST_F(BuildUnused, TheReportFollowsTheKindsAndTheirRecords)
{
    WriteModule({"yard"});
    WriteArea("yard", "Yard");
    // The files are written in a different order from the expected lines, which go dlg, utc, utw,
    // nss. That order is alphabetical neither by name nor by extension, so it has to come from the
    // pass itself.
    ASSERT_TRUE(WriteWorkFile("s.nss", "void main() { }\n"));
    ASSERT_TRUE(WriteWorkFile("w.utw", BuildGFF("UTW ", nullptr)));
    ASSERT_TRUE(WriteWorkFile("c.utc", BuildGFF("UTC ", nullptr)));
    ASSERT_TRUE(WriteWorkFile("d.dlg", BuildGFF("DLG ", nullptr)));
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyMaster(r_dialog.xbUnused);
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), (QStringList{"unused dlg d", "unused utc c", "unused utw w", "unused nss s"}));
    const VerifyReport* l_pReport = r_dialog.ResultReport(2);
    ASSERT_NE(l_pReport, nullptr);
    EXPECT_EQ(l_pReport->Kind, 0);
    EXPECT_EQ(l_pReport->Name, CTavString("w"));
    EXPECT_EQ(l_pReport->ResType, 2058);
    // Advanced mode with only the scripts box.
    OnlyBoxes({r_dialog.xbUnused, r_dialog.xbUnusedScripts});
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), QStringList{"unused nss s"});
}

// ---- spell check ----

class BuildSpell : public verify_test::VerifyFixture {
protected:
    void SetUp() override
    {
        VerifyFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("dict/en_US.aff", "SET UTF-8\nTRY ehorsdwab\n"));
        // The first line of a .dic file is its word count, so it must be kept in step with the
        // five words below it.
        ASSERT_TRUE(m_install.WriteFile("dict/en_US.dic", "5\nthe\nhero\nsword\nbrave\ngoblin\n"));
        // Needs both dictionary files on disk, so it comes after they are written.
        ASSERT_TRUE(SpellCheckInitialize(CTavString(m_install.Path("dict").c_str()), 1, false, 0));
        m_options.SpellCheckAvailable = 1;
        WriteModule({"yard"});
    }
    void TearDown() override
    {
        // The checker is set up through free functions and not owned by the fixture, so it has to
        // be shut down here or it would carry over into the next test.
        SpellCheckShutdown();
        VerifyFixture::TearDown();
    }
    // Without boxes the whole spelling group runs; otherwise just the given boxes together with
    // the group's own box. The vector is taken by value, so adding that box does not change the
    // caller's list.
    void RunSpell(std::vector<QCheckBox*> a_boxes = {})
    {
        TdlgVerifyModule& r_dialog = Dialog();
        if (a_boxes.empty()) {
            OnlyMaster(r_dialog.xbSpellCheck);
        } else {
            a_boxes.push_back(r_dialog.xbSpellCheck);
            OnlyBoxes(a_boxes);
        }
        r_dialog.Execute(true);
    }
};

TEST_F(BuildSpell, TextsOfABlueprint)
{
    struct Case {
        const char* m_pName;
        TFields m_fields;
        bool m_bReported;
    };
    // The two talk-table rows differ only in the entry number: "qqqq" is the text of entry 5000
    // and is left alone, but with 5001 it counts as the module's own text and is checked.
    const std::vector<Case> l_cases = {
        {"misspelled first name", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) { WriteText(r_gff, a_pTop, "FirstName", "Grzbl"); },
         false},
        {"misspelled description",
         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) { WriteText(r_gff, a_pTop, "Description", "the brave gobbbln"); },
         true},
        {"correct description",
         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) { WriteText(r_gff, a_pTop, "Description", "the brave goblin"); },
         false},
        {"text of its talk-table entry",
         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) { WriteText(r_gff, a_pTop, "Description", "qqqq", 5000); },
         false},
        {"text other than its talk-table entry",
         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) { WriteText(r_gff, a_pTop, "Description", "qqqq", 5001); },
         true},
        {"text in the variables",
         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
             // Text below "VarTable" is skipped because of the list's name; the same word in the
             // "Notes" list of the next row is reported.
             WriteList(r_gff, a_pTop, "VarTable",
                       {[](CResGFF& r_inner, CResGFFStructRef* a_pVar) { WriteText(r_inner, a_pVar, "Value", "qqqq"); }});
         },
         false},
        {"text in another list",
         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
             // The first element gets no fields and the bad word sits in the second, so the check
             // has to go past an element without text.
             WriteList(r_gff, a_pTop, "Notes",
                       {nullptr, [](CResGFF& r_inner, CResGFFStructRef* a_pNote) { WriteText(r_inner, a_pNote, "Text", "qqqq"); }});
         },
         true},
        {"text in a structure",
         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
             CResGFFStructRef l_inner;
             r_gff.AddStruct(&l_inner, a_pTop, "Inner", 3);
             WriteText(r_gff, &l_inner, "Text", "qqqq");
         },
         true},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pName);
        // Written under the same name each time, so every row replaces the blueprint of the one
        // before.
        ASSERT_TRUE(WriteWorkFile("goblin.utc", BuildGFF("UTC ", r_case.m_fields)));
        RunSpell();
        if (r_case.m_bReported) {
            ASSERT_EQ(Lines(), QStringList{"goblin.utc - Spelling Errors"});
            const VerifyReport* l_pReport = m_pDialog->ResultReport(0);
            ASSERT_NE(l_pReport, nullptr);
            EXPECT_EQ(l_pReport->Kind, 2);
            EXPECT_EQ(l_pReport->Name, CTavString("goblin"));
            EXPECT_EQ(l_pReport->ResType, 2027);
        } else {
            EXPECT_EQ(Lines(), QStringList{"#67112"});
        }
    }
}

TEST_F(BuildSpell, ModuleJournalAndPlotTextsAreAlwaysChecked)
{
    WriteModule({"yard"}, [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        WriteText(r_gff, a_pTop, "Mod_Description", "qqqq");
    });
    WriteArea("yard", "Yard");
    ASSERT_TRUE(WriteWorkFile("module.jrl", BuildGFF("JRL ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                  WriteText(r_gff, a_pTop, "Text", "qqqq");
                              })));
    ASSERT_TRUE(WriteWorkFile("plot.ptt", BuildGFF("PTT ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                  WriteText(r_gff, a_pTop, "Text", "qqqq");
                              })));
    ASSERT_TRUE(WriteWorkFile("goblin.utc", BuildGFF("UTC ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                  WriteText(r_gff, a_pTop, "Description", "qqqq");
                              })));
    // A list with one null is not empty, so RunSpell takes its OnlyBoxes branch and the group's
    // own box is the only real one ticked. With no kind chosen, goblin.utc is not reported despite
    // its bad text.
    RunSpell({nullptr});
    QStringList l_lines = Lines();
    // Sorted because the test fixes which three files are reported, not their order.
    l_lines.sort();
    EXPECT_EQ(l_lines, (QStringList{"module.ifo - Spelling Errors", "module.jrl - Spelling Errors",
                                    "plot.ptt - Spelling Errors"}));
}

TEST_F(BuildSpell, PlacedObjectsAreNamedByAreaKindAndPosition)
{
    WriteArea("yard", "Yard", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        WriteList(r_gff, a_pTop, "Creature List",
                  {[](CResGFF& r_inner, CResGFFStructRef* a_pOne) { WriteText(r_inner, a_pOne, "FirstName", "qqqq"); },
                   [](CResGFF& r_inner, CResGFFStructRef* a_pOne) { WriteText(r_inner, a_pOne, "Description", "qqqq"); }},
                  4);
    });
    RunSpell();
    // Creature 0 has the bad word in its first name, which is not reported; creature 1 has it in
    // its description, which is. The line shows the area's display name, while the record below
    // holds its resource name "yard".
    ASSERT_EQ(Lines(), QStringList{"Area 'Yard': Creature #1 - Spelling Errors"});
    const VerifyReport* l_pReport = m_pDialog->ResultReport(0);
    ASSERT_NE(l_pReport, nullptr);
    EXPECT_EQ(l_pReport->Name, CTavString("yard"));
    EXPECT_EQ(l_pReport->ResType, 2027);
    EXPECT_EQ(l_pReport->Index, 1);
    // The creatures' box without "Areas" checks no placed object.
    TdlgVerifyModule& r_dialog = *m_pDialog;
    OnlyBoxes({r_dialog.xbSpellCheck, r_dialog.xbSpellCheckCreatures});
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), QStringList{"#67112"});
    // Adding the areas box brings the line back, so a placed creature needs both its kind's box
    // and the areas box.
    OnlyBoxes({r_dialog.xbSpellCheck, r_dialog.xbSpellCheckCreatures, r_dialog.xbSpellCheckAreas});
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), QStringList{"Area 'Yard': Creature #1 - Spelling Errors"});
}

TEST_F(BuildSpell, NestingDeeperThanAnyFileFails)
{
    for (int l_nDepth : {10, 200}) {
        SCOPED_TRACE(l_nDepth);
        CResGFF l_gff;
        CResGFFStructRef l_top;
        l_gff.CreateGFFFile(&l_top, CTavString("UTC "), CTavString("V3.2"));
        CResGFFStructRef l_current = l_top;
        for (int i = 0; i < l_nDepth; ++i) {
            CResGFFStructRef l_inner;
            ASSERT_TRUE(l_gff.AddStruct(&l_inner, &l_current, "Inner", 1));
            // Moves one level down per step, so the innermost structure lies l_nDepth levels below
            // the top one.
            l_current = l_inner;
        }
        int l_nAsked = 0;
        const bool l_bPasses = SpellCheckStructure(l_gff, l_top, [&](const CTavString&) {
            ++l_nAsked;
            // Would reject any text it was asked about, but the tree contains none. With the count
            // staying at zero, a failed check can only come from the depth.
            return false;
        });
        EXPECT_EQ(l_bPasses, l_nDepth < kSpellCheckMaxDepth);
        EXPECT_EQ(l_nAsked, 0);
    }
}

}  // namespace buildpasses_test
