// The client module's load from the module announcement: the order the hak archives are tried in,
// what a failed or repeated load takes back, refused names, the camera, and what the module's end
// lets go of.
#include "clientworld/qdcmodule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientoptions.h"
#include "clientfixture.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcsoundset.h"
#include "lumarin/camera.h"
#include "lumarin/grass.h"
#include "lumarin/lumhost.h"
#include "net/qdmessage.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

constexpr uint16_t kType2da = 2017;
constexpr uint16_t kTypeMarker = 10;

// The body of a module announcement of a single-player game, as the server writes it.
struct Body {
    std::string m_sTalkTable;
    std::vector<std::string> m_haks;
    std::vector<std::pair<uint32_t, std::string>> m_areas = {{0x123, "Yard"}, {0x124, "Cellar"}};
    // Adds one byte behind the last field, which the load must notice as left over.
    bool m_bExtraByte = false;

    // The order and width of the fields are those the load reads, so a change here has to match
    // it. Each list follows its count: a byte for the haks, a dword for the areas.
    std::vector<uint8_t> Bytes() const
    {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        l_writer.WriteString(CTavString("demo"));
        l_writer.WriteBool(0);
        l_writer.WriteString(CTavString("Demo Module"));
        // The minutes per hour, which the module later shows as m_nMinutesPerHour.
        l_writer.WriteByte(4);
        l_writer.WriteString(CTavString(m_sTalkTable.c_str()));
        l_writer.WriteByte(static_cast<uint8_t>(m_haks.size()));
        for (const std::string& r_sHak : m_haks) {
            l_writer.WriteResRef(CResRef(r_sHak.c_str()));
        }
        l_writer.WriteResRef(CResRef("intro"));
        l_writer.WriteDword(static_cast<uint32_t>(m_areas.size()));
        for (const auto& r_area : m_areas) {
            l_writer.WriteObjectId(r_area.first);
            l_writer.WriteString(CTavString(r_area.second.c_str()));
        }
        l_writer.WriteByte(0);
        l_writer.WriteBool(1);
        l_writer.WriteBool(0);
        if (m_bExtraByte) {
            l_writer.WriteByte(7);
        }
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        l_writer.GetWriteMessage(&l_pBytes, &l_nSize);
        // The bytes are copied out, so the result does not depend on l_writer, which ends here.
        return std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize);
    }
};

class ModuleLoadTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(StartClient());
        // Load is a method of the module, so the module must exist before an announcement can be
        // read.
        ASSERT_NE(App().CreateModule(), nullptr);
        ASSERT_NE(App().GetSoundSetTable(), nullptr);
    }
    // Follows the module pointer without a check, so it must not be used after ClearGame, which
    // leaves no module.
    CQDCModule& Module() { return *App().GetModule(); }
    // A hak holding a marker resource of its own and a sound set table whose only row names it, so
    // that the sound sets show which hak is searched first.
    void WriteHak(const std::string& a_sName)
    {
        ErfWriter l_writer("HAK ");
        l_writer.Add("m_" + a_sName, kTypeMarker, "x");
        // Every hak names this table alike, so the one searched first hides the others, while the
        // marker above has a name of its own in each hak. For "a" they are m_a and a row reading
        // vs_a.
        l_writer.Add("soundset", kType2da, "2DA V2.0\n\n   RESREF\n0  vs_" + a_sName + "\n");
        l_writer.Add("soundsettype", kType2da, "2DA V2.0\n\n   LABEL\n0  Any\n");
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".hak", l_writer.Build()));
    }
    bool HakInUse(const std::string& a_sName)
    {
        return g_pTavResMan->Exists(CResRef(("m_" + a_sName).c_str()), kTypeMarker, nullptr) != 0;
    }
    // The sound set file of row 0: "vs_" and the hak searched first, empty without a table.
    std::string FirstSoundSet() { return App().GetSoundSetTable()->GetResRef(0).GetResRefStr().CStr(); }
    // Loads from the client message, as the module message's handler has it.
    int Load(const Body& a_body)
    {
        // Kept in a member, because the client message is given a pointer into these bytes and
        // they must outlive this call.
        m_bytes = a_body.Bytes();
        CQDCMessage* l_pMessage = App().GetClientMessage();
        // Reading starts behind the first 3 bytes, and the size is lowered by the same 3.
        l_pMessage->SetReadMessage(m_bytes.data() + 3, static_cast<uint32_t>(m_bytes.size() - 3), -1);
        return Module().Load();
    }
    std::vector<CTavString> Missing()
    {
        std::vector<CTavString> l_missing;
        return Module().GetMissingHaks(l_missing);
    }
    std::string Log()
    {
        // Flushed first, so that the lines just logged are in the file when it is read.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/qdgameLog1.txt");
    }
    void ExpectNoAreaOrCamera()
    {
        EXPECT_EQ(Module().GetCurrentArea(), nullptr);
        EXPECT_EQ(Module().GetEngineCamera(), nullptr);
    }
    std::vector<uint8_t> m_bytes;
};

TEST_F(ModuleLoadTest, HaksAreTriedLastToFirstAndTheModuleHoldsCameraAreaAndNames)
{
    for (const char* l_pHak : {"a", "b", "c"}) {
        WriteHak(l_pHak);
    }
    Body l_body;
    l_body.m_haks = {"a", "b", "c"};
    ASSERT_EQ(Load(l_body), 0);
    // The archives are tried as c, b, a. All three stay in use, and only their order in the search
    // differs.
    EXPECT_TRUE(HakInUse("a") && HakInUse("b") && HakInUse("c"));
    EXPECT_EQ(Module().m_bHaksLoaded, 1);
    EXPECT_EQ(FirstSoundSet(), "vs_a") << "the first hak is added last and so searched first";
    EXPECT_TRUE(Missing().empty());

    EXPECT_EQ(Module().m_nObjectType, 3);
    EXPECT_EQ(Module().m_idSelf, 0x7f000000u);
    EXPECT_EQ(Module().AsClientModule(), &Module());
    EXPECT_EQ(Module().AsClientArea(), nullptr);
    EXPECT_EQ(Module().m_nMinutesPerHour, 4);
    EXPECT_STREQ(Module().GetAreaName(0x124).CStr(), "Cellar");
    // An unknown area gives an empty name, not a null one.
    EXPECT_STREQ(Module().GetAreaName(0x999).CStr(), "");
    ASSERT_NE(Module().GetCurrentArea(), nullptr);
    Camera* l_pCamera = Module().GetEngineCamera();
    ASSERT_NE(l_pCamera, nullptr);
    EXPECT_STREQ(l_pCamera->GetName(), "camera");
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    l_pCamera->GetNearFar(l_fNear, l_fFar);
    EXPECT_FLOAT_EQ(l_fNear, 0.1f);
    EXPECT_FLOAT_EQ(l_fFar, 45.0f);
    // The grass is drawn as far as the player's option asks.
    ASSERT_NE(App().GetOptions(), nullptr);
    App().GetOptions()->SetGrassFarDistance(2500.0f);
    SetLumHostKind(LumHostKind::kClient);
    // The same announcement is loaded again, because the grass range is taken over from the option
    // during a load.
    ASSERT_EQ(Load(l_body), 0);
    EXPECT_FLOAT_EQ(GetGrassRange(), 2500.0f);
    // The grass range and the host kind are global and outlive the fixture, so both are set back
    // for the tests that follow.
    SetGrassRange(kGrassFadeFarSquared);
    SetLumHostKind(LumHostKind::kEditor);

    // A second announcement keeps the camera, lets the first haks go and adds its own.
    WriteHak("d");
    l_body.m_haks = {"d"};
    l_body.m_areas = {{0x200, "Tower"}};
    ASSERT_EQ(Load(l_body), 0);
    EXPECT_EQ(Module().GetEngineCamera(), l_pCamera);
    EXPECT_FALSE(HakInUse("a") || HakInUse("b") || HakInUse("c"));
    EXPECT_TRUE(HakInUse("d"));
    // One entry and not four: a new announcement replaces the list of haks instead of adding to
    // it. The area names below are replaced in the same way.
    ASSERT_EQ(Module().m_aHaks.size(), 1u);
    EXPECT_EQ(FirstSoundSet(), "vs_d");
    EXPECT_STREQ(Module().GetAreaName(0x123).CStr(), "");
    EXPECT_STREQ(Module().GetAreaName(0x200).CStr(), "Tower");
}

TEST_F(ModuleLoadTest, OneMissingHakFailsTheLoadAndTakesTheOthersOutAgain)
{
    WriteHak("a");
    WriteHak("c");
    Body l_body;
    l_body.m_haks = {"a", "b", "c"};
    // c is tried before b and is already in use when b turns out to be missing, so the failed load
    // has to take it out again.
    EXPECT_EQ(Load(l_body), 68542);
    const std::vector<CTavString> l_missing = Missing();
    ASSERT_EQ(l_missing.size(), 1u);
    EXPECT_STREQ(l_missing[0].CStr(), "b");
    EXPECT_FALSE(HakInUse("a"));
    EXPECT_FALSE(HakInUse("c"));
    EXPECT_EQ(Module().m_bHaksLoaded, 0);
    // With no hak in use there is no sound set table to read, so row 0 is empty.
    EXPECT_EQ(FirstSoundSet(), "") << "the sound sets never saw the haks";
    ExpectNoAreaOrCamera();
}

TEST_F(ModuleLoadTest, TheLoadedModuleGrowsGrassOutToThePlayersFarDistance)
{
    CQDClientOptions* l_pOptions = App().GetOptions();
    ASSERT_NE(l_pOptions, nullptr);
    l_pOptions->SetGrassFarDistance(2500.0f);
    // The range is the game's own setting: the program runs as the game client.
    const LumHostKind l_kind = GetLumHostKind();
    SetLumHostKind(LumHostKind::kClient);
    // A start value other than the option's 2500, so that the check below can only pass if the
    // load set the range.
    SetGrassRange(900.0f);
    // An announcement with no haks and no talk table is enough to load.
    ASSERT_EQ(Load(Body{}), 0);
    EXPECT_FLOAT_EQ(GetGrassRange(), 2500.0f);
    SetGrassRange(900.0f);
    SetLumHostKind(l_kind);
}

TEST_F(ModuleLoadTest, ALocalGameAddsNoHakButReloadsTheSoundSetsAndItsEndRemovesNone)
{
    WriteHak("a");
    // A server app in the same process makes this a local game, in which the load leaves the haks
    // to the server.
    ASSERT_NE(m_pManager->CreateServerApp(), nullptr);
    // The game server in the process added the module's hak itself.
    ASSERT_NE(g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:a")), 0);
    WriteHak("b");
    Body l_body;
    l_body.m_haks = {"a", "b"};
    ASSERT_EQ(Load(l_body), 0);
    // b is named in the announcement and lies on disk, but it is not added, and the load still
    // succeeds.
    EXPECT_FALSE(HakInUse("b"));
    // The flag tells whether this module added haks itself. At 0 its end has nothing to remove,
    // which is why a survives ClearGame below.
    EXPECT_EQ(Module().m_bHaksLoaded, 0);
    EXPECT_EQ(FirstSoundSet(), "vs_a");

    App().ClearGame();
    ASSERT_EQ(App().GetModule(), nullptr);
    EXPECT_TRUE(HakInUse("a")) << "the module did not add it";
}

TEST_F(ModuleLoadTest, AnExtraByteFailsTheLoadAfterTheHaksAndTakesThemBack)
{
    WriteHak("a");
    Body l_body;
    l_body.m_haks = {"a"};
    l_body.m_bExtraByte = true;
    // The haks are already in use when the extra byte is found, so this failure has to undo more
    // than a missing hak does, and it has its own error number.
    EXPECT_EQ(Load(l_body), 110540);
    ExpectNoAreaOrCamera();
    EXPECT_FALSE(HakInUse("a"));
    EXPECT_EQ(Module().m_bHaksLoaded, 0);
    EXPECT_EQ(FirstSoundSet(), "");
    // The same announcement whole loads.
    l_body.m_bExtraByte = false;
    // The same module object takes the announcement after the failure, so a failed load leaves
    // nothing behind that blocks the next one.
    EXPECT_EQ(Load(l_body), 0);
    EXPECT_NE(Module().GetEngineCamera(), nullptr);
}

TEST_F(ModuleLoadTest, TheModulesEndLetsItsHaksTokensAndCheatsGo)
{
    WriteHak("a");
    Body l_body;
    l_body.m_haks = {"a"};
    ASSERT_EQ(Load(l_body), 0);
    ASSERT_EQ(FirstSoundSet(), "vs_a");
    ASSERT_NE(g_pTlkTable, nullptr);
    g_pTlkTable->PutCustomToken(3, CTavString("Wolf"));
    App().SetCheatsEnabled(1);

    // From here on only App() may be asked, since the module is gone. The custom token and the
    // cheat switch live outside the module and must be cleared along with it.
    App().ClearGame();
    EXPECT_FALSE(HakInUse("a"));
    EXPECT_EQ(FirstSoundSet(), "") << "the sound sets are read again without the hak";
    EXPECT_TRUE(g_pTlkTable->m_lCustomTokens.empty());
    EXPECT_EQ(App().AreCheatsEnabled(), 0);
}

TEST_F(ModuleLoadTest, ACustomTalkTableOpensAndAnEmptyNameClosesIt)
{
    TlkWriter l_writer;
    l_writer.AddText("Own words");
    ASSERT_TRUE(m_install.WriteFile("tlk/own.tlk", l_writer.Build()));
    auto l_custom = [] {
        CTlkFetchResult l_result;
        g_pTlkTable->Fetch(TLK_STRREF_CUSTOM, l_result, 0);
        // A missing text may come back as a null pointer, from which a std::string must not be
        // built.
        return std::string(l_result.m_sText.CStr() != nullptr ? l_result.m_sText.CStr() : "");
    };
    ASSERT_NE(g_pTlkTable, nullptr);
    Body l_body;
    l_body.m_sTalkTable = "own";
    ASSERT_EQ(Load(l_body), 0);
    EXPECT_EQ(l_custom(), "Own words");
    // An empty name is a valid announcement: the load succeeds and the table opened before is
    // closed.
    l_body.m_sTalkTable.clear();
    ASSERT_EQ(Load(l_body), 0);
    EXPECT_EQ(l_custom(), "");
}

// One bad name per case. An empty hak means that the talk table's name is the refused one;
// otherwise the talk table is left empty.
struct RefusedName {
    const char* name;
    const char* talkTable;
    const char* hak;
    int error;
};

void PrintTo(const RefusedName& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ModuleRefusedNames : public ModuleLoadTest, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(ModuleRefusedNames, FailWithALogLineAndNoPath)
{
    const RefusedName& l_case = GetParam();
    WriteHak("a");
    Body l_body;
    l_body.m_sTalkTable = l_case.talkTable;
    // A good hak stands beside the bad name, so the test can show that it is not left in use when
    // the load fails.
    l_body.m_haks = {"a"};
    if (l_case.hak[0] != '\0') {
        l_body.m_haks.push_back(l_case.hak);
    }
    EXPECT_EQ(Load(l_body), l_case.error);
    ExpectNoAreaOrCamera();
    EXPECT_FALSE(HakInUse("a"));
    const std::string l_sRefused = l_case.hak[0] != '\0' ? l_case.hak : l_case.talkTable;
    EXPECT_NE(Log().find("\"" + l_sRefused + "\" is not a resource name"), std::string::npos) << Log();
    // A refused hak name is reported like a missing hak, with the same error number and an entry
    // in the list. A refused talk table has an error of its own and no such entry.
    if (l_case.error == 68542) {
        const std::vector<CTavString> l_missing = Missing();
        ASSERT_EQ(l_missing.size(), 1u);
        EXPECT_EQ(l_sRefused, l_missing[0].CStr());
    }
}

// The names break one rule or more each: a dot, a slash, or a length over 16. "seventeen_chars_x"
// has 17 characters and is otherwise plain.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleRefusedNames,
                         ::testing::Values(RefusedName{"TalkTableUpTheTree", "../x", "", 110539},
                                           RefusedName{"TalkTableOfSeventeen", "seventeen_chars_x", "", 110539},
                                           RefusedName{"TalkTableWithDot", "dialog.tlk", "", 110539},
                                           RefusedName{"HakUpTheTree", "", "../x", 68542},
                                           RefusedName{"HakWithSlash", "", "a/b", 68542}),
                         [](const ::testing::TestParamInfo<RefusedName>& a_info) { return a_info.param.name; });

TEST_F(ModuleLoadTest, PlainNamesOfSixteenWithHyphenAreTaken)
{
    // Exactly 16 characters, the longest name allowed, with a hyphen and an underscore in it. One
    // more character is refused in the cases above.
    EXPECT_EQ(CQDCModule::IsSafeResourceName(CTavString("sixteen-chars_16")), 1);
    EXPECT_EQ(CQDCModule::IsSafeResourceName(CTavString("XP1_Closing")), 1);
    WriteHak("my-hak");
    Body l_body;
    l_body.m_haks = {"my-hak"};
    EXPECT_EQ(Load(l_body), 0);
    EXPECT_TRUE(HakInUse("my-hak"));
}

}  // namespace
}  // namespace qdv::test
