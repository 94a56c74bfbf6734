/*
 * Drives TQDTOptions through real ini files in a temporary install and checks both the fields in
 * memory and the exact text on disk. A typical test writes qdforge.ini, and at times the game's
 * qdv.ini, calls Load, inspects the fields, then calls Save and reads the file back. Load is
 * itself a writer, because it puts the processor key back into the file, so the text on disk can
 * change before Save runs. The fixture swaps the processor binding for a recording fake before the
 * test body starts, and puts the old one back afterwards.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/safewrite.h"
#include "qdtoolset/qdtftoptions.h"
#include "testsupport/tempinstall.h"

namespace {

// The file a first start writes, from the key tables by hand: Load writes "CPU Affinity" back
// first, then Save writes every section in its order with each default; toolbars without Docked,
// Height and Width, no "Help" while no help window exists, no "Recent Files" for an empty list.
constexpr const char* kFreshFile =
    "[Start Up]\nCPU Affinity=0\nShow Welcome=1\nCreate Backup Modules=1\nVerify On Save=0\nShow Retail=1\n"
    "Display Hak Warning=1\n"
    "\n[Undo]\nUndoStackSize=32\n"
    "\n[CustomColors]\nColorA=0\nColorB=0\nColorC=0\nColorD=0\nColorE=0\nColorF=0\nColorG=0\nColorH=0\n"
    "ColorI=0\nColorJ=0\nColorK=0\nColorL=0\nColorM=0\nColorN=0\nColorO=0\nColorP=0\n"
    "\n[Warning]\nNameSpace Warning=1\nStandard Resource Warning=1\nCreature Spells=1\nInventory=1\n"
    "ColorDepth=1\nCharacter Set=1\nResourceInHak=1\n"
    "\n[Spelling]\nEnableSpellCheck=1\nClearIgnoreChangeAllLists=1\nAutoSpellCheckConv=0\n"
    "InteractiveCheckOnEnterConv=0\nInteractiveCheckOnExitConv=0\nCheckSpellingConv=1\nCheckGrammarConv=1\n"
    "CheckBadCharsConv=1\nAutoSpellCheckLoc=0\nInteractiveCheckOnEnterLoc=0\nInteractiveCheckOnExitLoc=0\n"
    "CheckSpellingLoc=1\nCheckGrammarLoc=1\nCheckBadCharsLoc=1\nTextColorSpellingError=128\n"
    "TextColorGrammaticalError=32768\nTextColorSpellingAndGrammaticalError=8388736\n"
    "\n[Application]\nState=0\nTop=-1\nLeft=-1\nHeight=0\nWidth=0\nContentsWidth=-1\nPaletteWidth=-1\n"
    "MessagesHeight=-1\nContentsVisible=1\nPaletteVisible=1\nMessagesVisible=1\nToolbarVisible=1\n"
    "MinimizeOnTest=1\n"
    "\n[Toolbars]\nFileVisible=1\nFileTop=-1\nFileLeft=-1\nDisplayVisible=1\nDisplayTop=-1\nDisplayLeft=-1\n"
    "SelectionModeVisible=1\nSelectionModeTop=-1\nSelectionModeLeft=-1\nFiltersVisible=1\nFiltersTop=-1\n"
    "FiltersLeft=-1\nPreviewVisible=1\nPreviewTop=-1\nPreviewLeft=-1\n"
    "\n[Area]\nBackground Color=12632256\nShow Fog=0\nDisplay Shadows=1\nFade Geometry=0\nUse Area Lighting=1\n"
    "Display Grid=1\nCamera Controls=1\nUseEnvironmentMapping=1\nUseGameTexturePack=1\nTexturePack=0\n"
    "Show Spawnpoint Markers=1\nSpawnpoint Marker Height=12\nSpawnpoint Marker Width=4\nShow Door Orientation=1\n"
    "\n[Sound]\nEnable Area Sounds=1\nEnable Area Ambient Sound=0\nEnable Area Music=0\nAmbient Music Volume=92\n"
    "Show Listener Position=0\n2D3D Bias=1.25\n"
    "\n[Script]\nFontName=Courier New\nFontSize=10\nTemplates=scripttemplates\nAutoCompile=2\nGenerateDebugInfo=0\n"
    "ScriptEditorWidth=760\nScriptEditorHeight=540\nScriptEditorLeft=20\nScriptEditorTop=20\nScriptEditorState=0\n"
    "ScriptEditorSideWidth=-1\nScriptEditorBottomHeight=-1\nColorSelectedText=16777215\nColorSelectedBack=8323072\n"
    "ColorText=0\nColorBack=16777215\nColorMargin=8355711\nColorComment=32512\nColorDirective=127\n"
    "ColorIdentifier=0\nColorKeyword=16711680\nColorNumber=8323199\nColorString=8323072\nColorError=255\n"
    "\n[Conversation]\nPlrDefaulDelay=0\nNPCDefaulDelay=0\nTextPopup=1\nShowNames=1\nPlayerTextColor=16711680\n"
    "NPCTextColor=255\nBackgroundColor=16777215\nConvLinkPasteMode=1\nConvLinkLinkMode=0\nAutoBackup=1\n"
    "AutoBackupInterval=5\n"
    "\n[Language]\nUseDefault=1\nLanguageID=0\n";

// Records what the preferences ask of the processor binding; no test binds its runner.
struct AffinityFake {
    // SetProcessorAffinity takes a pair of callbacks, one that reports the mask of allowed
    // processors and one that binds to a processor, and returns the pair that was in force. Both
    // lambdas capture this, so the fake has to stay at one address while they are installed.
    AffinityFake()
    {
        m_previous = TQDTOptions::SetProcessorAffinity({[this](uint64_t& r_nMask) {
                                                            r_nMask = m_nAllowed;
                                                            return true;
                                                        },
                                                        [this](uint32_t a_nProcessor) {
                                                            m_pinned.push_back(a_nProcessor);
                                                            return true;
                                                        }});
    }
    // Without this the process-wide binding would go on holding lambdas that point at a destroyed
    // fake, and the next Load would call into it.
    ~AffinityFake() { TQDTOptions::SetProcessorAffinity(m_previous); }
    // A copy would put the previous binding back a second time, and the installed lambdas would
    // still write into the first object.
    AffinityFake(const AffinityFake&) = delete;
    AffinityFake& operator=(const AffinityFake&) = delete;

    // One bit stands for one processor, so 0xF allows processors 0 to 3. A test may change it
    // before Load, since the lambda reads the field at the time of the call.
    uint64_t m_nAllowed = 0xF;
    // Processors in the order they were requested; an empty list means that no binding was asked
    // for.
    std::vector<uint32_t> m_pinned;
    TQDTOptions::TProcessorAffinity m_previous;
};

// googletest builds a new fixture for each test, so no ini file or recorded processor carries over
// from one test to the next. Members are destroyed in reverse order, which restores the binding
// before m_install goes.
class ToolsetOptions : public ::testing::Test {
protected:
    // Load and Save take these full paths, while ReadFile and WriteFile take a name relative to
    // the install.
    std::string OwnIni() const { return m_install.Path("qdforge.ini"); }
    std::string GameIni() const { return m_install.Path("qdv.ini"); }
    std::string ReadOwnIni() const { return m_install.ReadFile("qdforge.ini"); }
    bool WriteOwnIni(const std::string& a_sText) const { return m_install.WriteFile("qdforge.ini", a_sText); }

    qdv::test::TempInstall m_install;
    AffinityFake m_affinity;
};

TEST_F(ToolsetOptions, FirstLoadAndSaveWriteEveryDefaultAndASecondRoundKeepsTheFile)
{
    TQDTOptions l_first;
    // No qdforge.ini exists yet, and Load still has to report success: a missing file means
    // defaults, not failure.
    EXPECT_TRUE(l_first.Load(OwnIni(), GameIni()));
    EXPECT_TRUE(l_first.Save(OwnIni()));
    EXPECT_EQ(ReadOwnIni(), kFreshFile);

    // The second round starts from a file that already holds every key. Equal text shows that each
    // default reads back as itself and that saving over existing sections neither repeats nor
    // reorders them.
    TQDTOptions l_second;
    l_second.Load(OwnIni(), GameIni());
    EXPECT_TRUE(l_second.Save(OwnIni()));
    EXPECT_EQ(ReadOwnIni(), kFreshFile);
    // Custom colours are kept as whole "Name=value" lines, not as numbers, and the sixteen entries
    // match ColorA to ColorP in the expected file.
    EXPECT_EQ(l_second.CustomColors.size(), 16);
    EXPECT_EQ(l_second.CustomColors.front().toStdString(), "ColorA=0");
}

TEST_F(ToolsetOptions, StoredValuesLoadByTheirRules)
{
    struct Case {
        const char* m_pName;
        const char* m_pStored;  // the editor's ini file
        const char* m_pGame;    // qdv.ini, null: none
        // Exactly one of the two member pointers is set in each case, which lets int32_t and
        // uint8_t options share one table.
        int32_t TQDTOptions::* m_pInt;
        uint8_t TQDTOptions::* m_pByte;
        int32_t m_nExpected;
    };
    // UndoStackSize has a floor of 1, so 0 and -5 both load as 1; 0x10 is read as hexadecimal 16,
    // and text that is no number gives the default 32. The voice count is held between 8 and 44,
    // so 3 becomes 8 and 300 becomes 44. TexturePack=3 counts only while UseGameTexturePack is 0.
    // Flags end as 0 or 1, so a stored 2 loads as 1.
    const Case l_cases[] = {
        {"undo 0", "[Undo]\nUndoStackSize=0\n", nullptr, &TQDTOptions::UndoStackSize, nullptr, 1},
        {"undo -5", "[Undo]\nUndoStackSize=-5\n", nullptr, &TQDTOptions::UndoStackSize, nullptr, 1},
        {"undo 0x10", "[Undo]\nUndoStackSize=0x10\n", nullptr, &TQDTOptions::UndoStackSize, nullptr, 16},
        {"undo $20", "[Undo]\nUndoStackSize=$20\n", nullptr, &TQDTOptions::UndoStackSize, nullptr, 32},
        {"undo abc", "[Undo]\nUndoStackSize=abc\n", nullptr, &TQDTOptions::UndoStackSize, nullptr, 32},
        {"voices 3", "", "[Sound Options]\nNumber 2D Voices=3\n", nullptr, &TQDTOptions::Number2DVoices, 8},
        {"voices 300", "", "[Sound Options]\nNumber 2D Voices=300\n", nullptr, &TQDTOptions::Number2DVoices, 44},
        {"texture pack not read", "[Area]\nUseGameTexturePack=1\nTexturePack=3\n", nullptr, &TQDTOptions::TexturePack,
         nullptr, 0},
        {"texture pack read", "[Area]\nUseGameTexturePack=0\nTexturePack=3\n", nullptr, &TQDTOptions::TexturePack,
         nullptr, 3},
        {"flag 2", "[Start Up]\nShow Welcome=2\n", nullptr, nullptr, &TQDTOptions::ShowWelcome, 1},
        {"paste mode 257", "[Conversation]\nConvLinkPasteMode=257\n", nullptr, nullptr,
         &TQDTOptions::ConvLinkPasteMode, 1},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        ASSERT_TRUE(WriteOwnIni(l_case.m_pStored));
        // All cases share one install, so a qdv.ini left by an earlier case would feed its voice
        // count to the next. The result is ignored because the file is often not there.
        std::remove(GameIni().c_str());
        if (l_case.m_pGame != nullptr) {
            ASSERT_TRUE(m_install.WriteFile("qdv.ini", l_case.m_pGame));
        }
        // A new object for each case keeps a value loaded earlier from passing as the result of
        // this one.
        TQDTOptions l_options;
        l_options.Load(OwnIni(), GameIni());
        // Both branches of the conditional end up as int32_t, so a byte option is compared and
        // printed as a number, not as a character.
        EXPECT_EQ(l_case.m_pInt != nullptr ? l_options.*l_case.m_pInt : l_options.*l_case.m_pByte,
                  l_case.m_nExpected);
    }
}

TEST_F(ToolsetOptions, RecentFilesSkipEmptyKeysAndAreRewrittenFromTheList)
{
    // The gap at MRU1 is deliberate input: the empty entry is dropped on loading, and saving
    // numbers the remaining two from 0 again, so second.mod moves from MRU2 to MRU1.
    ASSERT_TRUE(WriteOwnIni("[Recent Files]\nMRU0=/m/first.mod\nMRU1=\nMRU2=/m/second.mod\n"));
    TQDTOptions l_options;
    l_options.Load(OwnIni(), GameIni());
    EXPECT_EQ(l_options.slMRUList, QStringList({"/m/first.mod", "/m/second.mod"}));
    ASSERT_TRUE(l_options.Save(OwnIni()));
    const std::string l_sFile = ReadOwnIni();
    EXPECT_NE(l_sFile.find("[Recent Files]\nMRU0=/m/first.mod\nMRU1=/m/second.mod\n"), std::string::npos) << l_sFile;
    // If the old MRU2 line survived the save, the next Load would list second.mod twice.
    EXPECT_EQ(l_sFile.find("MRU2"), std::string::npos);
}

TEST_F(ToolsetOptions, BiasIsReadAndWrittenWithoutTheProcessLocale)
{
    // A null second argument only asks for the current locale. The answer is copied into a string
    // because later setlocale calls may overwrite the returned buffer.
    const std::string l_sLocale = std::setlocale(LC_ALL, nullptr);
    // This probe already switches the locale when it succeeds, which is why round 0 sets "C"
    // explicitly. German uses a decimal comma, so locale-bound parsing would stop "0.75" at the
    // point and yield 0, and locale-bound printing would give "0,50".
    const bool l_bGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (int l_nRound = 0; l_nRound < 2; ++l_nRound) {
        SCOPED_TRACE(l_nRound == 0 ? "C locale" : "de_DE.UTF-8");
        if (l_nRound == 0) {
            std::setlocale(LC_ALL, "C");
        } else if (!l_bGerman) {
            // Machines without the German locale run the first round only; break, unlike return,
            // still reaches the line that restores the locale.
            break;
        } else {
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
        ASSERT_TRUE(WriteOwnIni("[Sound]\n2D3D Bias=abc\n"));
        TQDTOptions l_options;
        l_options.Load(OwnIni(), GameIni());
        EXPECT_FLOAT_EQ(l_options.Bias2D3D, 1.25f) << "unparsable text leaves the value defined";
        ASSERT_TRUE(WriteOwnIni("[Sound]\n2D3D Bias=0.75\n"));
        // The same object is loaded again, so the stored 0.75 has to replace the 1.25 left by the
        // first load.
        l_options.Load(OwnIni(), GameIni());
        EXPECT_FLOAT_EQ(l_options.Bias2D3D, 0.75f);
        l_options.Bias2D3D = 0.5f;
        ASSERT_TRUE(l_options.Save(OwnIni()));
        EXPECT_NE(ReadOwnIni().find("2D3D Bias=0.50\n"), std::string::npos);
    }
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // last one set here.
    std::setlocale(LC_ALL, l_sLocale.c_str());
}

TEST_F(ToolsetOptions, WithoutTheGameIniTheSoundOptionsTakeTheirFixedDefaults)
{
    TQDTOptions l_options;
    // Each field first gets a value other than its default, so the checks below can pass only if
    // Load actively resets it.
    l_options.Provider3D = "Other";
    l_options.Number2DVoices = 20;
    l_options.Number3DVoices = 20;
    l_options.EnvironmentEffects = 0;
    l_options.EnvironmentEffectsLevel = 3.0f;
    l_options.SpeakerType = 4;
    l_options.Load(OwnIni(), GameIni());
    EXPECT_STREQ(l_options.Provider3D.CStr(), "Fast 2D Positional Audio");
    EXPECT_EQ(l_options.Number2DVoices, 8);
    EXPECT_EQ(l_options.Number3DVoices, 8);
    EXPECT_EQ(l_options.EnvironmentEffects, 1);
    EXPECT_FLOAT_EQ(l_options.EnvironmentEffectsLevel, -1.0f);
    EXPECT_EQ(l_options.SpeakerType, 0);

    ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Sound Options]\n3D Provider=Miles\nEnvironment Effects Level=x\n"));
    // The level "x" cannot be parsed and falls back to -1, while the provider in the same section
    // is still taken: one bad value does not discard its neighbours.
    l_options.Load(OwnIni(), GameIni());
    EXPECT_STREQ(l_options.Provider3D.CStr(), "Miles");
    EXPECT_FLOAT_EQ(l_options.EnvironmentEffectsLevel, -1.0f);
    // Save has not been called in this test, so the text checked here is what Load itself wrote
    // back.
    EXPECT_EQ(ReadOwnIni().find("Sound Options"), std::string::npos) << "the game's settings are never written";
}

TEST_F(ToolsetOptions, PlacementSettersAreRefusedWhileMaximised)
{
    TQDTOptions l_options;
    // While State says maximised the four setters leave the normal placement alone, so the fields
    // keep their initial -1 and 0. After State returns to 0 the very same calls take effect.
    l_options.State = TQDTOptions::kStateMaximized;
    l_options.SetTop(10);
    l_options.SetLeft(20);
    l_options.SetWidth(300);
    l_options.SetHeight(400);
    EXPECT_EQ(l_options.Top, -1);
    EXPECT_EQ(l_options.Left, -1);
    EXPECT_EQ(l_options.Width, 0);
    EXPECT_EQ(l_options.Height, 0);
    l_options.State = 0;
    l_options.SetTop(10);
    l_options.SetLeft(20);
    l_options.SetWidth(300);
    l_options.SetHeight(400);
    EXPECT_EQ(l_options.Top, 10);
    EXPECT_EQ(l_options.Left, 20);
    EXPECT_EQ(l_options.Width, 300);
    EXPECT_EQ(l_options.Height, 400);
}

TEST_F(ToolsetOptions, SaveKeepsTheHelpSectionAndNeverWritesTheToolbarsDocking)
{
    ASSERT_TRUE(WriteOwnIni("[Help]\nWidth=999\nTop=7\n\n[Toolbars]\nFileDocked=0\nFileWidth=88\n"));
    TQDTOptions l_options;
    l_options.Load(OwnIni(), GameIni());
    EXPECT_EQ(l_options.HelpWidth, 999);
    // The stored section has no Height, so 240 is the default filled in beside the stored width of
    // 999.
    EXPECT_EQ(l_options.HelpHeight, 240);
    EXPECT_EQ(l_options.FileDocked, 0);
    EXPECT_EQ(l_options.FileWidth, 88);
    // These changes exist only to be ignored: were Save to write them, the file would show 5, 1
    // and 6 in place of 999, 0 and 88.
    l_options.HelpWidth = 5;
    l_options.FileDocked = 1;
    l_options.FileWidth = 6;
    ASSERT_TRUE(l_options.Save(OwnIni()));
    const std::string l_sFile = ReadOwnIni();
    // rfind with position 0 can match only at the very start, so this also proves that the
    // existing section kept its place ahead of the ones Save adds.
    EXPECT_EQ(l_sFile.rfind("[Help]\nWidth=999\nTop=7\n", 0), 0u) << l_sFile;
    EXPECT_NE(l_sFile.find("FileDocked=0\nFileWidth=88\n"), std::string::npos) << l_sFile;
}

TEST_F(ToolsetOptions, CpuAffinityBindsOnlyToAnAllowedProcessorAndIsWrittenBack)
{
    struct Case {
        const char* m_pStored;  // null: no key
        uint64_t m_nAllowed;
        std::vector<uint32_t> m_pinned;
        const char* m_pWritten;
    };
    // A missing key counts as 0 and binds to processor 0. 2 has its bit set in 0xF, 5 has not, and
    // -1 asks for no binding. 32 is refused even with all 64 bits allowed, so a limit applies
    // besides the mask. In every case the value is written back as it was stored, whether or not
    // it was bound.
    const Case l_cases[] = {
        {nullptr, 0xF, {0}, "CPU Affinity=0\n"},
        {"2", 0xF, {2}, "CPU Affinity=2\n"},
        {"-1", 0xF, {}, "CPU Affinity=-1\n"},
        {"32", ~uint64_t{0}, {}, "CPU Affinity=32\n"},
        {"5", 0xF, {}, "CPU Affinity=5\n"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pStored != nullptr ? l_case.m_pStored : "missing");
        // The missing case still writes a file with another section, so it tests an absent key and
        // not an absent file.
        ASSERT_TRUE(WriteOwnIni(l_case.m_pStored != nullptr
                                    ? std::string("[Start Up]\nCPU Affinity=") + l_case.m_pStored + "\n"
                                    : std::string("[Undo]\nUndoStackSize=4\n")));
        m_affinity.m_nAllowed = l_case.m_nAllowed;
        // One fake serves all the cases, so a processor recorded earlier would show up in the next
        // comparison.
        m_affinity.m_pinned.clear();
        TQDTOptions l_options;
        EXPECT_TRUE(l_options.Load(OwnIni(), GameIni()));
        EXPECT_EQ(m_affinity.m_pinned, l_case.m_pinned);
        EXPECT_NE(ReadOwnIni().find(l_case.m_pWritten), std::string::npos) << ReadOwnIni();
    }
    // Save never writes it.
    ASSERT_TRUE(WriteOwnIni("[Undo]\nUndoStackSize=4\n"));
    // Load is left out on purpose, since it would write the key itself and hide what Save does.
    TQDTOptions l_options;
    ASSERT_TRUE(l_options.Save(OwnIni()));
    EXPECT_EQ(ReadOwnIni().find("CPU Affinity"), std::string::npos);
}

TEST_F(ToolsetOptions, ARefusedWriteLeavesTheOldFileWholeAndNamesIt)
{
    ASSERT_TRUE(WriteOwnIni("[Undo]\nUndoStackSize=7\n"));
    TQDTOptions l_options;
    l_options.UndoStackSize = 9;
    std::string l_sError;
    {
        // The failure is armed only inside this block, so the checks that follow run with normal
        // file access.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kWrite, 10);
        EXPECT_FALSE(l_options.Save(OwnIni(), &l_sError));
    }
    // Still 7 and not 9, with nothing cut off: a failed save must leave the previous file
    // complete.
    EXPECT_EQ(ReadOwnIni(), "[Undo]\nUndoStackSize=7\n");
    EXPECT_NE(l_sError.find(OwnIni()), std::string::npos) << l_sError;
}

}  // namespace
