// The client's options from its two ini files: what an empty installation gets written, the
// fall-backs of each key, the colour parsers and the processor affinity.
#include <sched.h>

#include "clientfixture.h"
#include "lumarin/lumhost.h"
#include "tavbase/tlktable.h"

namespace qdv::test {
namespace {

// Runs LoadOptions without starting the client: SetUp makes by hand just the options object and
// the GUI manager that the loader fills. The ini files lie in the test's own installation, so a
// test writes them first, loads, then compares both the options and the text left in the files.
class LoadOptionsTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The fixture owns this object through a raw pointer and deletes it in TearDown.
        Internal().m_pOptions = new CQDClientOptions();
        // The tooltip and hover delays are stored in the GUI manager and not in the options, so
        // loading needs one.
        Program().m_pGuiMan = std::make_unique<CGuiMan>();
        // Loading can change the processor affinity of the running test, so the mask is saved
        // before any test body runs.
        sched_getaffinity(0, sizeof(m_affinity), &m_affinity);
    }
    void TearDown() override
    {
        // Undoes a pin to processor zero, which would otherwise last into the tests that run later
        // in the same process.
        sched_setaffinity(0, sizeof(m_affinity), &m_affinity);
        delete Internal().m_pOptions;
        // Cleared so that the base class's TearDown does not meet a pointer to the deleted object.
        Internal().m_pOptions = nullptr;
        ClientTest::TearDown();
    }

    CQDClientOptions& Options() { return *Internal().m_pOptions; }

    cpu_set_t m_affinity;
};

// Builds the expected colour token: the characters < and c, three raw bytes for red, green and
// blue, then >. That is six bytes in all. The tests compare it with text read through CStr, which
// ends at the first zero byte, so a component of 0 could never match.
std::string Token(int a_nRed, int a_nGreen, int a_nBlue)
{
    return std::string{'<', 'c', static_cast<char>(a_nRed), static_cast<char>(a_nGreen), static_cast<char>(a_nBlue),
                       '>'};
}

TEST_F(LoadOptionsTest, EmptyInstallationGetsEveryWrittenDefault)
{
    Internal().LoadOptions();
    // The whole file is compared, so the order of sections and keys and the number formats count
    // too: 900.0 has one decimal here, while the zoom speed below has six. A new key with a
    // written default has to be added at its place in this text.
    EXPECT_EQ(m_install.ReadFile("qdv.ini"), "[Video Options]\n"
                                             "Enable HardwareMouse=1\n"
                                             "AntiAliasing Mode=0\n"
                                             "Enable VSync=0\n"
                                             "ShinyWater=0\n"
                                             "NumShadowCastingLights=3\n"
                                             "EnableVisualEffectsHigh=1\n"
                                             "Enable Truform=0\n"
                                             "Enable AnisotropicFiltering=0\n"
                                             "CreatureWindSetting=0\n"
                                             "EnableGrass=0\n"
                                             "EnableFastGrass=1\n"
                                             "Grass Far Render Distance=900.0\n"
                                             "EnableSkyboxes=0\n"
                                             "\n"
                                             "[Client Limits]\n"
                                             "Objects Per Area=10000\n");
    // Without a talk table the language is not English: the memory keys are written as 0.
    EXPECT_EQ(m_install.ReadFile("qdvplayer.ini"), "[Game Options]\n"
                                                   "Client CPU Affinity=0\n"
                                                   "Memory Level=0\n"
                                                   "Memory Access=0\n"
                                                   "TooltipDelay uSec=100000\n"
                                                   "Enable FloatyTextFeedback=1\n"
                                                   "Hide SecondStoryTiles=0\n"
                                                   "ClientEntireChatWindowLogging=0\n"
                                                   "LogMyEmoteUsage=0\n"
                                                   "In-game Text Swear Filter=0\n"
                                                   "Visible Cloaks=1\n"
                                                   "\n"
                                                   "[Control Options]\n"
                                                   "Zoom Speed=3.000000\n"
                                                   "CameraTurnSpeed=1.000000\n"
                                                   "Enable ScreenEdgeCameraTurn=1\n"
                                                   "\n"
                                                   "[Profile]\n"
                                                   "ShowMessageOfTheDay=1\n"
                                                   "\n"
                                                   "[Trap Colors]\n"
                                                   "FriendlyColor=0,255,0\n"
                                                   "HostileColor=255,0,0\n");
    EXPECT_EQ(Options().m_bHardwareMouse, 1);
    EXPECT_EQ(Options().m_nShadowCastingLights, 3);
    EXPECT_EQ(Options().m_bHighVisualEffects, 1);
    EXPECT_EQ(Options().m_bFastGrass, 1);
    // The violence level runs from 0 to 2 and starts at the highest.
    EXPECT_EQ(Options().m_nViolenceLevel, 2);
    // The chat colours get their defaults in the options although no key for them appears in the
    // written file.
    EXPECT_EQ(std::string(Options().m_sTalkColor.CStr()), Token(240, 240, 240));
    EXPECT_EQ(std::string(Options().m_sDMColor.CStr()), Token(16, 223, 255));
    // The default text 255,0,0 is stored as fractions of 255, hence 1.0 for red and 0.0 for green.
    EXPECT_EQ(Options().m_afHostileTrapColor[0], 1.0f);
    EXPECT_EQ(Options().m_afHostileTrapColor[1], 0.0f);
    // With anti-aliasing at 0 the loader leaves the display mode alone.
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestNone);
}

// One key with its text before loading, its text after loading and the resulting option. A null
// value means that no ini file is written before the load.
struct KeyCase {
    const char* m_pName;
    const char* m_pFile;
    const char* m_pSection;
    const char* m_pKey;
    const char* m_pValue;
    // The key's text after loading ("<missing>" when not written).
    const char* m_pAfter;
    // The option's value after loading.
    float (*m_pOption)(const CQDClientOptions&);
    // Whole-number and flag options are converted to float by the case's function, so one field
    // can hold the expected value of every kind.
    float m_fOption;
};

void PrintTo(const KeyCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class LoadOptionsKeyTest : public LoadOptionsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LoadOptionsKeyTest, MissingAndInvalidValuesFallBackAsTheKeySays)
{
    const KeyCase& l_case = GetParam();
    // The file holds just this one key, so all the others take their fall-backs in the same load.
    if (l_case.m_pValue != nullptr) {
        const std::string l_sText =
            std::string("[") + l_case.m_pSection + "]\n" + l_case.m_pKey + "=" + l_case.m_pValue + "\n";
        ASSERT_TRUE(WriteIni(l_case.m_pFile, l_sText));
    }
    Internal().LoadOptions();
    EXPECT_EQ(IniValue(l_case.m_pFile, l_case.m_pSection, l_case.m_pKey), l_case.m_pAfter);
    EXPECT_FLOAT_EQ(l_case.m_pOption(Options()), l_case.m_fOption);
}

constexpr const char* kV = "qdv.ini";
constexpr const char* kP = "qdvplayer.ini";

// Flags differ in what happens to the file: a VSync of 7 turns the option on and stays 7, while a
// whole-window logging value of 5 is rewritten as 1. The memory case sets Memory Level alone and
// expects the missing Memory Access to load as 0. The talk colour is checked by its length, the
// six bytes of a token. The lambdas must capture nothing, or they would not convert to the plain
// function pointer in KeyCase.
INSTANTIATE_TEST_SUITE_P(
    Keys, LoadOptionsKeyTest,
    ::testing::Values(
        KeyCase{"ZoomTooSlow", kP, "Control Options", "Zoom Speed", "0.5", "0.5",
                [](const CQDClientOptions& a_o) { return a_o.m_fZoomSpeed; }, 3.0f},
        KeyCase{"ZoomTooFast", kP, "Control Options", "Zoom Speed", "11", "11",
                [](const CQDClientOptions& a_o) { return a_o.m_fZoomSpeed; }, 3.0f},
        KeyCase{"ZoomValid", kP, "Control Options", "Zoom Speed", "7.5", "7.5",
                [](const CQDClientOptions& a_o) { return a_o.m_fZoomSpeed; }, 7.5f},
        KeyCase{"TurnMissing", kP, "Control Options", "CameraTurnSpeed", nullptr, "1.000000",
                [](const CQDClientOptions& a_o) { return a_o.m_fCameraTurnSpeed; }, 1.0f},
        KeyCase{"MemoryAccessInvalid", kP, "Game Options", "Memory Level", "1", "1",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_nMemoryAccess); }, 0.0f},
        KeyCase{"SecondStoryInvalid", kP, "Game Options", "Hide SecondStoryTiles", "3", "0",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_nSecondStoryTiles); }, 0.0f},
        KeyCase{"SecondStoryValid", kP, "Game Options", "Hide SecondStoryTiles", "2", "2",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_nSecondStoryTiles); }, 2.0f},
        KeyCase{"ShadowLightsInvalid", kV, "Video Options", "NumShadowCastingLights", "0", "3",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_nShadowCastingLights); }, 3.0f},
        KeyCase{"ShadowLightsValid", kV, "Video Options", "NumShadowCastingLights", "1", "1",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_nShadowCastingLights); }, 1.0f},
        KeyCase{"WindInvalid", kV, "Video Options", "CreatureWindSetting", "5", "0",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_nCreatureWind); }, 0.0f},
        KeyCase{"AntiAliasingInvalid", kV, "Video Options", "AntiAliasing Mode", "9", "0",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_nAntiAliasingMode); }, 0.0f},
        KeyCase{"ShinyWaterUnsupported", kV, "Video Options", "ShinyWater", "1", "0",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_bShinyWater); }, 0.0f},
        KeyCase{"VSyncNonZeroIsOn", kV, "Video Options", "Enable VSync", "7", "7",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_bVSync); }, 1.0f},
        KeyCase{"GrassDistance", kV, "Video Options", "Grass Far Render Distance", "1500", "1500",
                [](const CQDClientOptions& a_o) { return a_o.m_fGrassFarDistance; }, 1500.0f},
        KeyCase{"ChatLoggingMissingNotWritten", kP, "Game Options", "ClientChatLogging", nullptr, "<missing>",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_bChatLogging); }, 0.0f},
        KeyCase{"WholeWindowLoggingRewritten", kP, "Game Options", "ClientEntireChatWindowLogging", "5", "1",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_bEntireChatWindowLogging); }, 1.0f},
        KeyCase{"CloaksOff", kP, "Game Options", "Visible Cloaks", "0", "0",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_bVisibleCloaks); }, 0.0f},
        KeyCase{"TalkColorMissingNotWritten", kP, "Chat Colors", "TalkColor", nullptr, "<missing>",
                [](const CQDClientOptions& a_o) { return static_cast<float>(a_o.m_sTalkColor.GetLength()); }, 6.0f}));

TEST_F(LoadOptionsTest, TooltipDelayBelowOneBecomesOneAndIsWritten)
{
    // A delay of 0 is just below the lowest allowed value. The corrected 1 goes to both delays of
    // the GUI manager and back into the file.
    ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Game Options]\nTooltipDelay uSec=0\n"));
    Internal().LoadOptions();
    EXPECT_EQ(Program().m_pGuiMan->m_nTooltipDelay, 1);
    EXPECT_EQ(Program().m_pGuiMan->m_nHoverDelay, 1);
    EXPECT_EQ(IniValue("qdvplayer.ini", "Game Options", "TooltipDelay uSec"), "1");
}

TEST_F(LoadOptionsTest, MissingMemoryLevelWithAnEnglishTalkTableWritesBothAsOne)
{
    // The table is handed to nobody: its existence is enough for the loader to find it, so it must
    // stay alive across the load. Without it the same missing keys are written as 0, as the test
    // of the empty installation shows.
    CTlkTable l_table;  // the program's talk table, language 0
    Internal().LoadOptions();
    EXPECT_EQ(IniValue("qdvplayer.ini", "Game Options", "Memory Level"), "1");
    EXPECT_EQ(IniValue("qdvplayer.ini", "Game Options", "Memory Access"), "1");
    EXPECT_EQ(Options().m_nMemoryAccess, 1);
}

TEST_F(LoadOptionsTest, AntiAliasingAboveZeroAsksForTheWindowAgain)
{
    ASSERT_TRUE(WriteIni("qdv.ini", "[Video Options]\nAntiAliasing Mode=2\n"));
    Internal().LoadOptions();
    EXPECT_EQ(Options().m_nAntiAliasingMode, 2);
    // Any mode above 0 needs a window with other properties, so loading leaves a request for a
    // windowed display mode, where mode 0 leaves none.
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestWindowed);
    // The window made again asks its context for the samples.
    EXPECT_EQ(GetLumMultisampleMode(), 2);
    // The multisample mode is kept outside the fixture's objects and TearDown does not reset it,
    // so it is put back here for the tests that follow.
    SetLumMultisampleMode(0);
}

TEST_F(LoadOptionsTest, AffinityOutOfRangeIsMarkedAndMinusOnePinsToProcessorZero)
{
    // The value 32 is out of range and is marked as -2 in the file; a -2 already there stays.
    // Neither changes the mask. The value -1 pins to processor 0 and is rewritten as 0.
    const struct {
        const char* m_pValue;
        const char* m_pAfter;
    } kCases[] = {{"32", "-2"}, {"-2", "-2"}, {"-1", "0"}};
    for (const auto& l_case : kCases) {
        // Each round starts from the saved mask, so that one case's result cannot pass for the
        // next one's.
        sched_setaffinity(0, sizeof(m_affinity), &m_affinity);
        ASSERT_TRUE(
            WriteIni("qdvplayer.ini", std::string("[Game Options]\nClient CPU Affinity=") + l_case.m_pValue + "\n"));
        Internal().LoadOptions();
        EXPECT_EQ(IniValue("qdvplayer.ini", "Game Options", "Client CPU Affinity"), l_case.m_pAfter) << l_case.m_pValue;
        cpu_set_t l_now;
        sched_getaffinity(0, sizeof(l_now), &l_now);
        // The pin can be checked only if the starting mask includes processor 0. Where it does
        // not, the mask is expected to stay as it was, though the file still gets its 0.
        if (std::string(l_case.m_pValue) == "-1" && CPU_ISSET(0, &m_affinity)) {
            EXPECT_EQ(CPU_COUNT(&l_now), 1);
            EXPECT_TRUE(CPU_ISSET(0, &l_now));
        } else {
            EXPECT_TRUE(CPU_EQUAL(&l_now, &m_affinity)) << l_case.m_pValue;
        }
    }
}

TEST(ClientColors, TokensNeedDigitsAndTwoCommasAndClampToOneThrough255)
{
    const CTavString l_sDefault(Token(240, 240, 240).c_str());
    // One comma, letters or a minus sign make the whole text invalid, so 0,300,-5 gives the
    // default and not a partly clamped colour. In 0,300,256 the parts become 1, 255 and 255. A
    // fourth number is ignored, and empty parts count as 0 and are raised to 1. The lower bound of
    // 1 keeps zero bytes out of the token.
    const struct {
        const char* m_pText;
        std::string m_sToken;
    } kCases[] = {{"255,0", Token(240, 240, 240)},
                  {"red", Token(240, 240, 240)},
                  {"0,300,-5", Token(240, 240, 240)},
                  {"0,300,256", Token(1, 255, 255)},
                  {"10,20,30,40", Token(10, 20, 30)},
                  {",,", Token(1, 1, 1)}};
    for (const auto& l_case : kCases) {
        EXPECT_EQ(std::string(CQDClientAppInternal::ParseColorToken(CTavString(l_case.m_pText), l_sDefault).CStr()),
                  l_case.m_sToken)
            << l_case.m_pText;
    }
}

// Unlike the token parser, this one takes its default as text in the same form, and it lets a
// component be 0.
TEST(ClientColors, FloatsScaleBy255AndBadTextTakesTheDefault)
{
    float l_aColor[3];
    CQDClientAppInternal::ParseColorFloats(CTavString("0,128,255"), "0,255,0", l_aColor);
    EXPECT_FLOAT_EQ(l_aColor[0], 0.0f);
    // 128 divided by 255 is about 0.50196.
    EXPECT_NEAR(l_aColor[1], 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(l_aColor[2], 1.0f);
    // The minus sign spoils the whole text, so red is 1.0 from the default 255,0,0 and not 1/255
    // from the given text.
    CQDClientAppInternal::ParseColorFloats(CTavString("1,-2,3"), "255,0,0", l_aColor);
    EXPECT_EQ(l_aColor[0], 1.0f);
    EXPECT_EQ(l_aColor[1], 0.0f);
    // 999 is held to 255 before scaling, so the result is 1.0 and not about 3.9. The default's red
    // is 0, which shows that the text was accepted.
    CQDClientAppInternal::ParseColorFloats(CTavString("999,0,0"), "0,0,0", l_aColor);
    EXPECT_EQ(l_aColor[0], 1.0f);
}

}  // namespace
}  // namespace qdv::test
