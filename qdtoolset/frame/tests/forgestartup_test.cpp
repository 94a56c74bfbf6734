/*
 * Checks decisions the editor makes while it starts, called as plain functions: text language, key
 * file order, the HD0 alias, patch files and spelling. Where a rule would ask the registry, the
 * speller or the dictionary, the test passes a lambda and looks at whether and with what it was
 * called. The later tests drive TCommand with actions whose steps append signed names to a string,
 * so one comparison shows which steps ran and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/command.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/qdtftoptions.h"
#include "tavbase/tavalias.h"
#include "testsupport/tempinstall.h"

class TArea;

// Options as constructed prefer the talk table's language, so 4 beats the stored 2; clearing
// UseDefault turns that round.
TEST(ForgeKeyOrder, TextLanguageIsTheTalkTablesUnlessThePreferencesNameOne)
{
    TQDTOptions l_options;
    l_options.LanguageID = 2;
    EXPECT_EQ(ChooseTextLanguage(l_options, 4), 4);
    l_options.UseDefault = 0;
    EXPECT_EQ(ChooseTextLanguage(l_options, 4), 2);
}

namespace {

// XP3 keeps second place whatever is switched off: behind XP2PATCH, then XP1PATCH, then PATCH as
// the expansions drop out. A switch removes both the expansion's own key file and its patch.
TEST(ForgeKeyOrder, FollowsTheExpansionSwitchesInAnyCase)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* pOrder;
    };
    // A switch counts at any position but must match whole: "noxp1" lacks the slash and "/noxp1x"
    // has a letter too many, so that row equals the one without arguments.
    const Case l_cases[] = {
        {{}, "HD0:XP2PATCH;HD0:XP3;HD0:XP2;HD0:XP1PATCH;HD0:XP1;HD0:PATCH;HD0:CHITIN"},
        {{"mymod.mod"}, "HD0:XP2PATCH;HD0:XP3;HD0:XP2;HD0:XP1PATCH;HD0:XP1;HD0:PATCH;HD0:CHITIN"},
        {{"/NOXP1"}, "HD0:XP2PATCH;HD0:XP3;HD0:XP2;HD0:PATCH;HD0:CHITIN"},
        {{"/noxp2", "a.mod"}, "HD0:XP1PATCH;HD0:XP3;HD0:XP1;HD0:PATCH;HD0:CHITIN"},
        {{"/noXP2", "/noxp1"}, "HD0:PATCH;HD0:XP3;HD0:CHITIN"},
        {{"noxp1", "/noxp1x"}, "HD0:XP2PATCH;HD0:XP3;HD0:XP2;HD0:XP1PATCH;HD0:XP1;HD0:PATCH;HD0:CHITIN"},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_STREQ(BuildKeySearchOrder(ReadExpansionSwitches(l_case.arguments)).CStr(), l_case.pOrder);
    }
    // The low two bits carry over and the higher one is dropped: 7 is binary 111 and gives 3.
    EXPECT_EQ(ExpansionsFromContentFlags(0), 0);
    EXPECT_EQ(ExpansionsFromContentFlags(1), 1);
    EXPECT_EQ(ExpansionsFromContentFlags(2), 2);
    EXPECT_EQ(ExpansionsFromContentFlags(7), 3);
}

TEST(ForgeKeyOrder, RelativeOrMissingInstallAliasBecomesTheProgramFolder)
{
    struct Case {
        const char* pAlias;  // null: no "HD0" at all
        bool bReplaced;
    };
    // A drive path and a leading slash both count as absolute; the one-letter "x" checks that a
    // very short value is taken as relative.
    const Case l_cases[] = {{".\\", true}, {"games\\qdv", true},      {nullptr, true},
                            {"x", true},   {"c:\\games\\qdv", false}, {"/opt/qdv", false}};
    for (const Case& l_case : l_cases) {
        CTavAliasList l_aliases;
        if (l_case.pAlias != nullptr) {
            l_aliases.Add("HD0", l_case.pAlias);
        }
        int l_nRegistryLooks = 0;
        // The lookup answers false, so a replaced alias ends at the given program folder and the
        // rule itself returns false.
        const bool l_bFound = ApplyInstallFolderRule(l_aliases, "/srv/forge", [&] {
            ++l_nRegistryLooks;
            return false;
        });
        const std::string l_sPath = l_aliases.GetAliasPath("HD0").CStr();
        if (l_case.bReplaced) {
            EXPECT_EQ(l_sPath, "/srv/forge\\") << (l_case.pAlias ? l_case.pAlias : "(none)");
            EXPECT_EQ(l_nRegistryLooks, 1);
            EXPECT_FALSE(l_bFound);
        } else {
            EXPECT_EQ(l_sPath, std::string(l_case.pAlias) + "\\");
            EXPECT_EQ(l_nRegistryLooks, 0) << "an absolute folder never asks the registry";
            EXPECT_TRUE(l_bFound);
        }
    }
}

TEST(ForgeKeyOrder, PatchFilesEndAtTheFirstEmptyKey)
{
    qdv::test::TempInstall l_install;
    // Entry 003 is empty and ends the list, so five.erf is not read although it has a name.
    ASSERT_TRUE(l_install.WriteFile("qdvpatch.ini",
                                    "[Patch]\nPatchFile000=one.erf\nPatchFile001=two.erf\n"
                                    "PatchFile002=three.erf\nPatchFile003=\nPatchFile004=five.erf\n"));
    const std::vector<CTavString> l_names = ReadPatchFileNames(l_install.Path("qdvpatch.ini"));
    ASSERT_EQ(l_names.size(), 3u);
    EXPECT_STREQ(l_names[0].CStr(), "one.erf");
    EXPECT_STREQ(l_names[2].CStr(), "three.erf");
    EXPECT_TRUE(ReadPatchFileNames(l_install.Path("missing.ini")).empty());
}

TEST(ForgeKeyOrder, SpellingFollowsTheTalkTableLanguage)
{
    struct Start {
        int32_t nMode = -1;
        bool bFlag = false;
        int32_t nSubLanguage = -1;
        int nCalls = 0;
    };
    for (int32_t l_nLanguage = 0; l_nLanguage <= 4; ++l_nLanguage) {
        TQDTOptions l_options;
        l_options.EnableSpellCheck = 1;
        Start l_start;
        StartSpellChecker(
            l_options, l_nLanguage,
            [&](int32_t a_nMode, bool a_bFlag, int32_t a_nSub) {
                // The braces are evaluated before the assignment, so the old count is read and
                // raised while the other fields are replaced.
                l_start = {a_nMode, a_bFlag, a_nSub, l_start.nCalls + 1};
                return true;
            },
            nullptr);
        EXPECT_EQ(l_start.nCalls, 1);
        EXPECT_EQ(l_start.nMode, 1);
        EXPECT_EQ(l_start.bFlag, l_nLanguage != 0);
        // Languages 1 to 4 map to sub-languages 3 to 6; language 0 passes 0 together with a false
        // flag.
        EXPECT_EQ(l_start.nSubLanguage, l_nLanguage == 0 ? 0 : l_nLanguage + 2);
        EXPECT_EQ(l_options.SpellCheckAvailable, 1);
        EXPECT_EQ(l_options.EnableSpellCheck, 1);
    }
    // Another language switches the check off for good, without starting it.
    TQDTOptions l_options;
    l_options.EnableSpellCheck = 1;
    int l_nStarts = 0;
    StartSpellChecker(
        l_options, 5, [&](int32_t, bool, int32_t) { return ++l_nStarts > 0; }, [] { return true; });
    EXPECT_EQ(l_nStarts, 0);
    EXPECT_EQ(l_options.EnableSpellCheck, 0);
    // The dictionary lambda would answer true here, yet language 5 still reports spelling as
    // unavailable.
    EXPECT_EQ(l_options.SpellCheckAvailable, 0);
    // Once off, it only tells whether a dictionary is there.
    StartSpellChecker(
        l_options, 0, [&](int32_t, bool, int32_t) { return ++l_nStarts > 0; }, [] { return true; });
    EXPECT_EQ(l_nStarts, 0);
    EXPECT_EQ(l_options.SpellCheckAvailable, 1);
    // A failed start switches both off.
    TQDTOptions l_failing;
    l_failing.EnableSpellCheck = 1;
    StartSpellChecker(
        l_failing, 1, [](int32_t, bool, int32_t) { return false; }, nullptr);
    EXPECT_EQ(l_failing.EnableSpellCheck, 0);
    EXPECT_EQ(l_failing.SpellCheckAvailable, 0);
}

// The object the logging steps are bound to.
struct StepLog {
    explicit StepLog(std::string& r_log) : m_log(r_log) {}
    void Write(std::string a_sText) { m_log += a_sText; }
    // Bound to a test's local string, so a step must not run once that test has returned.
    std::string& m_log;
};

// An action whose steps write what they do into a log.
std::unique_ptr<TUserAction> LoggingAction(std::string& r_log, const std::string& a_sName, int a_nSteps = 1)
{
    using TWrite = TBMemFuncP3<StepLog, void, std::string>;
    // Lives as long as the test's logs: the steps only point at it.
    static std::vector<std::unique_ptr<StepLog>> s_logs;
    // Held by pointer so that a StepLog keeps its address when the vector grows; the steps of
    // earlier actions point at it.
    s_logs.push_back(std::make_unique<StepLog>(r_log));
    StepLog* l_pLog = s_logs.back().get();
    auto l_pAction = std::make_unique<TUserAction>();
    for (int l_n = 1; l_n <= a_nSteps; ++l_n) {
        const std::string l_sStep = a_sName + std::to_string(l_n);
        // The undo half comes first, the redo half second. Name "b" with two steps logs "-b2-b1"
        // when undone and "+b1+b2" when redone.
        l_pAction->Add(BindMember<TWrite>(l_pLog, &StepLog::Write, "-" + l_sStep),
                       BindMember<TWrite>(l_pLog, &StepLog::Write, "+" + l_sStep));
    }
    return l_pAction;
}

TEST(ForgeUndoStack, DepthOneKeepsOneActionAndUndoRedoReplayInOrder)
{
    std::string l_sLog;
    TCommand<TArea> l_stack(nullptr, 1);
    l_stack.Push(LoggingAction(l_sLog, "a"));
    // With room for one action this push drops "a", so the second Undo below finds nothing. Push
    // itself runs no step: no "+" has reached the log by then.
    l_stack.Push(LoggingAction(l_sLog, "b", 2));
    EXPECT_EQ(l_stack.UndoCount(), 1);
    l_stack.Undo();
    l_stack.Undo();
    EXPECT_EQ(l_sLog, "-b2-b1");
    EXPECT_EQ(l_stack.UndoCount(), 0);
    EXPECT_EQ(l_stack.RedoCount(), 1);
    l_stack.Redo();
    l_stack.Redo();
    EXPECT_EQ(l_sLog, "-b2-b1+b1+b2");
    EXPECT_EQ(l_stack.UndoCount(), 1);
    EXPECT_EQ(l_stack.RedoCount(), 0);
}

TEST(ForgeUndoStack, AnEditAfterUndoPurgesTheRedoList)
{
    std::string l_sLog;
    TCommand<TArea> l_stack(nullptr, 32);
    for (const char* l_pName : {"a", "b", "c"}) {
        l_stack.Push(LoggingAction(l_sLog, l_pName));
    }
    l_stack.Undo();
    l_stack.Undo();
    EXPECT_EQ(l_stack.RedoCount(), 2);
    // Just "a" is left to undo here; "d" joins it and discards the undone "b" and "c".
    l_stack.Push(LoggingAction(l_sLog, "d"));
    EXPECT_EQ(l_stack.RedoCount(), 0);
    EXPECT_EQ(l_stack.UndoCount(), 2);
    // Drops the "-c1-b1" of the two undos, so the log shows what happens after the purge.
    l_sLog.clear();
    l_stack.Redo();
    l_stack.Undo();
    l_stack.Undo();
    EXPECT_EQ(l_sLog, "-d1-a1");
}

TEST(ForgeUndoStack, DepthBelowOneActsAsOneAndResetEmptiesBothLists)
{
    for (const int32_t l_nDepth : {0, -3}) {
        std::string l_sLog;
        TCommand<TArea> l_stack(nullptr, l_nDepth);
        EXPECT_EQ(l_stack.Depth(), 1);
        l_stack.Push(LoggingAction(l_sLog, "a"));
        l_stack.Push(LoggingAction(l_sLog, "b"));
        EXPECT_EQ(l_stack.UndoCount(), 1) << l_nDepth;
    }
    std::string l_sLog;
    TCommand<TArea> l_stack(nullptr, 8);
    l_stack.Push(LoggingAction(l_sLog, "a"));
    l_stack.Push(LoggingAction(l_sLog, "b"));
    l_stack.Undo();
    // Serves as a non-null address to compare with; the test does not read through it.
    TArea* l_pOther = reinterpret_cast<TArea*>(&l_sLog);
    // The Undo before this left one action in each list, so both have something to lose. The depth
    // of -1 becomes 1, as in the constructor.
    l_stack.Reset(l_pOther, -1);
    EXPECT_EQ(l_stack.UndoCount(), 0);
    EXPECT_EQ(l_stack.RedoCount(), 0);
    EXPECT_EQ(l_stack.Subject(), l_pOther);
    EXPECT_EQ(l_stack.Depth(), 1);
    l_sLog.clear();
    l_stack.Undo();
    l_stack.Redo();
    EXPECT_TRUE(l_sLog.empty());
}

}  // namespace
