/*
 * Drives the module verification dialog from code: its filter boxes, a complete run, the options
 * kept in the ini, the export and the double click on a result. The tests first write a module
 * into the work folder, then take the window from Dialog(), because the run reads what lies in
 * that folder. Filter tests ask the window's On() methods directly, while run tests call Execute
 * and compare the listed lines with the messages collected in m_posted. Editors and message boxes
 * are replaced by callbacks and a scripted prompter, so a test sees what would have opened.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ini.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftoptions.h"
#include "testsupport/scriptedprompter.h"
#include "verifyfixture.h"

namespace verifymodule_test {

using namespace verify_test;


// ---- filters ----

class VerifyModuleFilter : public verify_test::VerifyFixture {};

// The rule is master and (not advanced or box). With master on and box off, simple mode gives on
// and advanced mode gives off; with master off nothing else matters. One window serves all rows,
// so each row sets all three boxes.
TEST_F(VerifyModuleFilter, TheRuleOverMasterModeAndBox)
{
    WriteModule({"yard"});
    TdlgVerifyModule& r_dialog = Dialog();
    // master, advanced, box -> on
    for (const auto& [l_bMaster, l_bAdvanced, l_bBox, l_bOn] :
         {std::tuple{false, false, false, false}, std::tuple{false, false, true, false},
          std::tuple{false, true, true, false}, std::tuple{true, false, false, true}, std::tuple{true, false, true, true},
          std::tuple{true, true, false, false}, std::tuple{true, true, true, true}}) {
        // The bools promote to int, so a failing row is labelled for example "110": master on,
        // advanced on, box off.
        SCOPED_TRACE(std::to_string(l_bMaster) + std::to_string(l_bAdvanced) + std::to_string(l_bBox));
        r_dialog.xbMissing->setChecked(l_bMaster);
        r_dialog.xbAdvanced->setChecked(l_bAdvanced);
        r_dialog.xbMissingAreas->setChecked(l_bBox);
        EXPECT_EQ(r_dialog.MissingAreasOn(), l_bOn);
    }
}

// The same rule seen across the whole missing group: with each single box cleared, simple mode
// still runs the checks, and advanced mode runs none of them.
TEST_F(VerifyModuleFilter, SimpleModeRunsEveryCheckOfACheckedMaster)
{
    WriteModule({"yard"});
    TdlgVerifyModule& r_dialog = Dialog();
    r_dialog.xbMissing->setChecked(true);
    for (QCheckBox* l_pBox : {r_dialog.xbMissingAreas, r_dialog.xbMissingConversations, r_dialog.xbMissingCreatures,
                              r_dialog.xbMissingDoors, r_dialog.xbMissingEncounters, r_dialog.xbMissingItems,
                              r_dialog.xbMissingPlaceables, r_dialog.xbMissingSounds, r_dialog.xbMissingStores,
                              r_dialog.xbMissingTriggers, r_dialog.xbMissingWaypoints}) {
        l_pBox->setChecked(false);
    }
    for (bool l_bAdvanced : {false, true}) {
        SCOPED_TRACE(l_bAdvanced ? "advanced" : "simple");
        r_dialog.xbAdvanced->setChecked(l_bAdvanced);
        EXPECT_EQ(r_dialog.MissingAreasOn(), !l_bAdvanced);
        EXPECT_EQ(r_dialog.MissingConversationsOn(), !l_bAdvanced);
        // Areas and conversations have methods of their own; the other nine boxes are asked for by
        // index, 0 to 8.
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(r_dialog.MissingKindOn(i), !l_bAdvanced) << i;
        }
    }
}

// The compile boxes form a chain: encounters pull in creatures, and creatures pull in items. It
// runs one way only, so the creature box alone must leave encounters off.
TEST_F(VerifyModuleFilter, EncountersAloneRecomputeItemsAndCreaturesToo)
{
    WriteModule({"yard"});
    TdlgVerifyModule& r_dialog = Dialog();
    // The master goes in together with the box, since a box counts for nothing while its master is
    // off.
    OnlyBoxes({r_dialog.xbCompile, r_dialog.xbCompileEncounter});
    EXPECT_TRUE(r_dialog.CompileEncountersOn());
    EXPECT_TRUE(r_dialog.CompileCreaturesOn());
    EXPECT_TRUE(r_dialog.CompileItemsOn());
    EXPECT_FALSE(r_dialog.CompileScriptsOn());
    EXPECT_FALSE(r_dialog.CompilePalettesOn());
    OnlyBoxes({r_dialog.xbCompile, r_dialog.xbCompileCreatureCR});
    EXPECT_TRUE(r_dialog.CompileCreaturesOn());
    EXPECT_TRUE(r_dialog.CompileItemsOn());
    EXPECT_FALSE(r_dialog.CompileEncountersOn());
}

TEST_F(VerifyModuleFilter, MastersEnableTheirGroups)
{
    WriteModule({"yard"});
    TdlgVerifyModule& r_dialog = Dialog();
    // click() toggles as a user would. Missing starts checked, so this one click switches it off
    // and greys out its boxes and label, while Unused starts unchecked and needs one click to open
    // its group.
    r_dialog.xbMissing->click();
    EXPECT_FALSE(r_dialog.xbMissingAreas->isEnabled());
    EXPECT_FALSE(r_dialog.lMissingBlueprints->isEnabled());
    EXPECT_FALSE(r_dialog.xbUnusedScripts->isEnabled());
    r_dialog.xbUnused->click();
    EXPECT_TRUE(r_dialog.xbUnusedScripts->isEnabled());
    // The compile master was not touched, so its group must have stayed enabled through both
    // clicks.
    EXPECT_TRUE(r_dialog.xbCompileScripts->isEnabled());
}

// ---- runs ----

class VerifyModuleRun : public verify_test::VerifyFixture {};

TEST_F(VerifyModuleRun, AModuleWithoutAreasIsReportedAndTheRunGoesOn)
{
    // The module lists no area and names a load script that has no file, which gives one finding
    // to the area check and one to the missing pass.
    WriteModule({}, ResRefs({{"Mod_OnModLoad", "nowhere"}}));
    TdlgVerifyModule& r_dialog = Dialog();
    // The false result comes from the missing areas and doesn't mean that the run stopped there.
    EXPECT_FALSE(r_dialog.Execute(true));
    ASSERT_GE(r_dialog.ResultCount(), 2);
    EXPECT_EQ(r_dialog.ResultText(0), "#67115");
    const VerifyReport* l_pReport = r_dialog.ResultReport(0);
    // Asserted, not expected, because the next lines dereference the pointer.
    ASSERT_NE(l_pReport, nullptr);
    EXPECT_EQ(l_pReport->Kind, 1);
    EXPECT_EQ(l_pReport->Name, CTavString("Module"));
    EXPECT_EQ(l_pReport->ResType, 2014);
    // The missing pass ran after it.
    EXPECT_TRUE(Lines().contains(" module.ifo: nowhere.nss")) << Lines().join("|").toStdString();
    // The messages have an order: "#67113" opens the run, "#67114" ends it, and a finding is
    // posted in between as well as listed.
    EXPECT_EQ(m_posted.front(), "#67113");
    EXPECT_TRUE(m_posted.contains("#67115"));
    EXPECT_EQ(m_posted.back(), "#67114");
}

TEST_F(VerifyModuleRun, AnEmptyEntryAreaIsReported)
{
    WriteModule({"yard"}, nullptr, true);
    // The area is both listed and present on disk, so the blank entry area is what the first
    // result must be about.
    WriteArea("yard", "Yard");
    TdlgVerifyModule& r_dialog = Dialog();
    r_dialog.Execute(true);
    ASSERT_GE(r_dialog.ResultCount(), 1);
    EXPECT_EQ(r_dialog.ResultText(0), "#67116");
    ASSERT_NE(r_dialog.ResultReport(0), nullptr);
    EXPECT_EQ(r_dialog.ResultReport(0)->ResType, 2014);
}

TEST_F(VerifyModuleRun, EveryMasterOffFindsNothing)
{
    WriteModule({"yard"});
    WriteArea("yard", "Yard");
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyMaster(nullptr);
    EXPECT_TRUE(r_dialog.Execute(true));
    // A run without findings still adds this one line. It carries no report, so the list is not
    // empty although there is nothing to open.
    EXPECT_EQ(Lines(), QStringList{"#67112"});
    EXPECT_EQ(r_dialog.ResultReport(0), nullptr);
    EXPECT_TRUE(r_dialog.bVerify->isEnabled());
    EXPECT_TRUE(r_dialog.bDone->isEnabled());
    // A plain line does nothing on a double click.
    bool l_bOpened = false;
    r_dialog.Open.moduleProperties = [&] { l_bOpened = true; };
    // The double click handler works on the current row, so the row has to be selected before the
    // call.
    r_dialog.lbResults->setCurrentRow(0);
    r_dialog.lbResultsDblClick();
    EXPECT_FALSE(l_bOpened);
}

TEST_F(VerifyModuleRun, AShownWindowBuildsOnceItIsUp)
{
    // A module without areas gives a predictable line even with all masters off, which the timer
    // below can wait for.
    WriteModule({});
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyMaster(nullptr);
    // Closed as soon as the run has listed its line and given Done back.
    QTimer l_poll;
    l_poll.setInterval(5);
    QObject::connect(&l_poll, &QTimer::timeout, [&] {
        // All three conditions are needed: the window is up, the run has listed something, and
        // Done is enabled again. A click on a disabled button would do nothing, so the timer
        // simply tries again 5 ms later.
        if (r_dialog.isVisible() && r_dialog.ResultCount() > 0 && r_dialog.bDone->isEnabled()) {
            r_dialog.bDone->click();
        }
    });
    // Started before Execute(false), which returns only after the window has been closed; a later
    // start would never be reached.
    l_poll.start();
    EXPECT_FALSE(r_dialog.Execute(false));
    EXPECT_EQ(Lines(), QStringList{"#67115"});
    EXPECT_FALSE(r_dialog.isVisible());
    EXPECT_TRUE(r_dialog.bVerify->isEnabled());
}

TEST_F(VerifyModuleRun, ACancelAfterTheFirstAreaReportsNoUnusedResource)
{
    WriteModule({"aaa", "bbb"});
    WriteArea("aaa", "A");
    WriteArea("bbb", "B");
    // No area refers to this blueprint, so a complete run must call it unused.
    ASSERT_TRUE(WriteWorkFile("lonely.utw", verify_test::BuildGFF("UTW ", nullptr)));
    TdlgVerifyModule& r_dialog = Dialog();
    OnlyMaster(r_dialog.xbUnused);
    int l_nAreas = 0;
    // The hook runs after each area and presses cancel during the first, so the count stays at 1
    // although the module has two areas. What the unread area uses is unknown then, and calling
    // lonely unused would be premature.
    r_dialog.AfterAreaStep = [&] {
        ++l_nAreas;
        r_dialog.Progress->CancelPressed = true;
    };
    r_dialog.Execute(true);
    EXPECT_EQ(l_nAreas, 1);
    EXPECT_EQ(Lines(), QStringList{"#67112"});
    // A cancelled run ends with a different last message from a completed one, which ends with
    // "#67114".
    EXPECT_EQ(m_posted.back(), "#40049");
    // Not cancelled, the same run reports the blueprint.
    r_dialog.AfterAreaStep = nullptr;
    // The hook had to be removed first or it would cancel again. The full result also shows that a
    // new run forgets the earlier cancel and replaces the old lines.
    r_dialog.Execute(true);
    EXPECT_EQ(Lines(), QStringList{"unused utw lonely"});
    EXPECT_EQ(m_posted.back(), "#67114");
}

class VerifyModuleOptions : public verify_test::VerifyFixture {
protected:
    // Asks the dialog class for the path, so the tests edit the very file that the window reads.
    std::string Ini() const { return TdlgVerifyModule::OptionsFile(); }
};

// The ini asks for spelling, yet an unavailable speller wins. Unused is set in the same file and
// does arrive, which proves that the ini was read at all.
TEST_F(VerifyModuleOptions, WithoutSpellingTheGroupIsHiddenAndOff)
{
    WriteModule({"yard"});
    ASSERT_TRUE(qdv::ini::WriteValue(Ini(), "Build Module", "Spell Check", "1"));
    ASSERT_TRUE(qdv::ini::WriteValue(Ini(), "Build Module", "Build Unused", "1"));
    m_options.SpellCheckAvailable = 0;
    TdlgVerifyModule& r_dialog = Dialog(true);
    EXPECT_EQ(r_dialog.width(), 400);
    EXPECT_TRUE(r_dialog.pSpellCheck->isHidden());
    EXPECT_FALSE(r_dialog.xbSpellCheck->isChecked());
    EXPECT_TRUE(r_dialog.xbUnused->isChecked());
    m_options.SpellCheckAvailable = 1;
    // The same ini value takes effect once spelling is available, so the first window didn't
    // overwrite it with its forced off state.
    TdlgVerifyModule& r_spelling = Dialog(true);
    EXPECT_FALSE(r_spelling.pSpellCheck->isHidden());
    EXPECT_TRUE(r_spelling.xbSpellCheck->isChecked());
}

// Both values are the opposite of the window's defaults, so a quiet window that read them would
// show Unused on and Missing off.
TEST_F(VerifyModuleOptions, AQuietWindowIgnoresTheIni)
{
    WriteModule({"yard"});
    ASSERT_TRUE(qdv::ini::WriteValue(Ini(), "Build Module", "Build Unused", "1"));
    ASSERT_TRUE(qdv::ini::WriteValue(Ini(), "Build Module", "Build Missing", "0"));
    const std::string l_sBefore = m_install.ReadFile("qdforge.ini");
    TdlgVerifyModule& r_dialog = Dialog(false);
    EXPECT_FALSE(r_dialog.xbUnused->isChecked());
    EXPECT_TRUE(r_dialog.xbMissing->isChecked());
    EXPECT_TRUE(r_dialog.xbCompile->isChecked());
    r_dialog.Execute(true);
    // Run, close and destruction all happen before the comparison, so a write at any of these
    // points would change the file's text.
    r_dialog.done(1);
    m_pDialog.reset();
    EXPECT_EQ(m_install.ReadFile("qdforge.ini"), l_sBefore);
}

TEST_F(VerifyModuleOptions, ClosingKeepsEveryBoxAndTheHeight)
{
    WriteModule({"yard"});
    // A key of a foreign section, which must survive when the window writes its own section.
    ASSERT_TRUE(qdv::ini::WriteValue(Ini(), "Other", "Kept", "yes"));
    // Needed for the round trip: without spelling its master box is forced off and would not come
    // back as flipped.
    m_options.SpellCheckAvailable = 1;
    TdlgVerifyModule& r_dialog = Dialog(true);
    const std::vector<TdlgVerifyModule::FilterBox> l_boxes = r_dialog.FilterBoxes();
    ASSERT_EQ(l_boxes.size(), 35u);
    // Every box flipped from its initial state.
    std::vector<bool> l_states;
    for (const TdlgVerifyModule::FilterBox& r_box : l_boxes) {
        // A flipped box differs from its default, so a value that was not stored shows up when the
        // window is opened again.
        r_box.m_pBox->setChecked(!r_box.m_pBox->isChecked());
        l_states.push_back(r_box.m_pBox->isChecked());
    }
    r_dialog.resize(r_dialog.width(), 500);
    r_dialog.done(1);
    // This destroys the boxes that l_boxes points to. From here on only the copied l_states may be
    // used.
    m_pDialog.reset();
    std::string l_sValue;
    EXPECT_TRUE(qdv::ini::ReadValue(Ini(), "Other", "Kept", l_sValue));
    EXPECT_EQ(l_sValue, "yes");
    EXPECT_TRUE(qdv::ini::ReadValue(Ini(), "Build Module", "Build Module Height", l_sValue));
    EXPECT_EQ(l_sValue, "500");
    // One key for each of the 35 boxes plus the height makes 36.
    EXPECT_EQ(qdv::ini::ListKeys(Ini(), "Build Module").size(), 36u);
    TdlgVerifyModule& r_again = Dialog(true);
    const std::vector<TdlgVerifyModule::FilterBox> l_read = r_again.FilterBoxes();
    // States are matched by position, so FilterBoxes must give the same order in both windows.
    for (size_t i = 0; i < l_read.size(); ++i) {
        EXPECT_EQ(l_read[i].m_pBox->isChecked(), l_states[i]) << l_read[i].m_pKey;
    }
    EXPECT_EQ(r_again.height(), 500);
}

TEST_F(VerifyModuleRun, ExportWritesTheLinesInOrder)
{
    // No areas, so the run below leaves exactly one known line to export.
    WriteModule({}, nullptr);
    TdlgVerifyModule& r_dialog = Dialog();
    qdv::test::ScriptedPrompter l_prompter;
    qdv::forms::ScopedPrompter l_scope(l_prompter);
    // An empty list opens no dialog.
    r_dialog.actExportExecute();
    EXPECT_TRUE(l_prompter.Prompts().empty());
    OnlyMaster(nullptr);
    r_dialog.Execute(true);
    ASSERT_EQ(Lines(), (QStringList{"#67115"}));
    r_dialog.AddResult(CTavString("second"), nullptr);
    const QString l_sFile = QString::fromStdString(m_install.Path("found.txt"));
    l_prompter.AnswerFiles({l_sFile});
    r_dialog.actExportExecute();
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].kind, qdv::test::PromptKind::kSaveFile);
    EXPECT_EQ(l_prompter.Prompts()[0].request.sDefaultSuffix, "txt");
    EXPECT_EQ(m_install.ReadFile("found.txt"), "#67115\nsecond\n");
    // A file that cannot be written is reported.
    l_prompter.AnswerFiles({QString::fromStdString(m_install.Path("no/such/folder/found.txt"))});
    r_dialog.actExportExecute();
    // Prompts accumulate: the first save dialog, the second save dialog, then the error message,
    // which is why the error sits at index 2.
    ASSERT_EQ(l_prompter.Prompts().size(), 3u);
    EXPECT_EQ(l_prompter.Prompts()[2].icon, qdv::forms::Icon::kError);
}

// ---- double click ----

class VerifyModuleDoubleClick : public verify_test::VerifyFixture {
protected:
    // Replaces the window's editors with recorders that append a short text to m_calls. The base
    // SetUp comes first because Dialog() and the work folder depend on it.
    void SetUp() override
    {
        VerifyFixture::SetUp();
        WriteModule({"yard"});
        TdlgVerifyModule& r_dialog = Dialog();
        r_dialog.Open.editScript = [this](QWidget*, const CTavString& a_sName, bool a_bCompile) {
            m_calls << QString("script %1 %2").arg(a_sName.CStr()).arg(a_bCompile);
        };
        r_dialog.Open.areaProperties = [this](const CTavString& a_sName) { m_calls << QString("area %1").arg(a_sName.CStr()); };
        r_dialog.Open.moduleProperties = [this] { m_calls << "module"; };
        r_dialog.Open.conversation = [this](const CTavString& a_sName) {
            m_calls << QString("conversation %1").arg(a_sName.CStr());
        };
        r_dialog.Open.journal = [this] { m_calls << "journal"; };
        r_dialog.Open.selectBlueprint = [this](int32_t a_nType, const CTavString& a_sName) {
            m_calls << QString("blueprint %1 %2").arg(a_nType).arg(a_sName.CStr());
        };
        r_dialog.Open.selectInstance = [this](const CTavString& a_sArea, int32_t a_nType, int32_t a_nIndex) {
            m_calls << QString("instance %1 %2 %3").arg(a_sArea.CStr()).arg(a_nType).arg(a_nIndex);
            return true;
        };
        // Reads the member at the time of the click, so a test can change the open area after
        // SetUp.
        r_dialog.Open.openArea = [this] { return m_sOpenArea; };
    }
    // Puts a single report about "yard" into the list, double clicks it and returns the recorded
    // calls joined by "|". An empty string means that no editor was opened; the default index of
    // -1 stands for no placed object.
    QString Click(uint8_t a_nKind, int32_t a_nType, int32_t a_nIndex = -1)
    {
        // Clicks are repeated within a test, so calls of the previous one must not leak into the
        // result.
        m_calls.clear();
        auto l_pReport = std::make_unique<VerifyReport>(a_nKind, CTavString("yard"), a_nType);
        l_pReport->Index = a_nIndex;
        m_pDialog->ClearResults();
        m_pDialog->AddResult(CTavString("line"), std::move(l_pReport));
        m_pDialog->lbResults->setCurrentRow(m_pDialog->ResultCount() - 1);
        m_pDialog->lbResultsDblClick();
        return m_calls.join("|");
    }
    QStringList m_calls;
    CTavString m_sOpenArea;
};

TEST_F(VerifyModuleDoubleClick, EachKindOpensItsEditor)
{
    struct Case {
        uint8_t m_nKind;
        int32_t m_nType;
        int32_t m_nIndex;
        const char* m_pCall;
    };
    // Kind 2 opens a script with the compile flag set, kind 0 without it. A placed object, such as
    // type 2044 with index 3, goes to the instance and not the blueprint. The last two rows have
    // no editor and must stay silent.
    for (const Case& r_case :
         {Case{0, 2009, -1, "script yard 0"}, Case{2, 2009, -1, "script yard 1"}, Case{1, 2012, -1, "area yard"},
          Case{1, 2014, -1, "module"}, Case{0, 2029, -1, "conversation yard"}, Case{1, 2056, -1, "journal"},
          Case{0, 2027, -1, "blueprint 2027 yard"}, Case{0, 2058, -1, "blueprint 2058 yard"},
          Case{1, 2044, 3, "instance yard 2044 3"}, Case{1, 2010, -1, ""}, Case{1, 2023, 0, ""}}) {
        SCOPED_TRACE(std::to_string(r_case.m_nType) + " kind " + std::to_string(r_case.m_nKind));
        EXPECT_EQ(Click(r_case.m_nKind, r_case.m_nType, r_case.m_nIndex).toStdString(), r_case.m_pCall);
    }
}

TEST_F(VerifyModuleDoubleClick, APlacedObjectOfAnotherAreaAsksFirst)
{
    // The report is about yard while cellar is open, so going to the object means changing area.
    // No must leave everything alone, and Yes must reach the instance.
    m_sOpenArea = CTavString("cellar");
    qdv::test::ScriptedPrompter l_prompter;
    qdv::forms::ScopedPrompter l_scope(l_prompter);
    l_prompter.Answer(qdv::forms::Answer::kNo);
    EXPECT_EQ(Click(1, 2027, 1), "");
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText, "#7991");
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption, "#58260");
    EXPECT_EQ(l_prompter.Prompts()[0].buttons, qdv::forms::Buttons::kYesNo);
    EXPECT_EQ(l_prompter.Prompts()[0].icon, qdv::forms::Icon::kQuestion);
    l_prompter.Answer(qdv::forms::Answer::kYes);
    EXPECT_EQ(Click(1, 2027, 1), "instance yard 2027 1");
    // The open area itself asks nothing.
    m_sOpenArea = CTavString("YARD");
    EXPECT_EQ(Click(1, 2027, 0), "instance yard 2027 0");
    EXPECT_EQ(l_prompter.Prompts().size(), 2u);
}

}  // namespace verifymodule_test
