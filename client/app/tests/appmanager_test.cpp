// What the app manager adds for the game client: the chapter progress words, the client slot,
// the debugger program; and the character names the client's vaults take.
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientfixture.h"
#include "lumarin/consolefunc.h"
#include "tavbase/tavresman.h"

namespace qdv::test {
namespace {

// One row: the text of the player ini file, the campaign asked about and the level expected back.
// The label becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct ChapterCase {
    const char* m_pLabel;
    const char* m_pPlayerIni;
    int32_t m_nCampaign;
    uint8_t m_nLevel;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChapterCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ChapterCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

// The parameter comes in through WithParamInterface because ClientTest already is a test fixture;
// TestWithParam would bring a second Test base.
class ChapterLevelTest : public ClientTest, public ::testing::WithParamInterface<ChapterCase> {};

TEST_P(ChapterLevelTest, ReadsTheCampaignsStoredWord)
{
    // The file has to be in place before the query, and a failed write must end the test: the rows
    // that expect 0 would otherwise pass without their file.
    ASSERT_TRUE(WriteIni("qdvplayer.ini", GetParam().m_pPlayerIni));
    EXPECT_EQ(CQDAppManager::GetCampaignChapterLevel(GetParam().m_nCampaign), GetParam().m_nLevel);
}

// Each campaign has its own key, and a word counts only among the words of the campaign asked
// about: "meadowbrambly" gives 2 for campaign 1 under "CODEWORD XP1", but 0 for campaign 0 under
// "CODEWORD". The level is not the position of the word in its list, since campaign 2 goes 1, 3,
// 4. An unknown campaign gives 0 even when the file holds a good word.
const ChapterCase kChapterCases[] = {
    {"MissingKeyIsLevel0", "", 0, 0},
    {"OtherLetterCaseMatches", "[Game Options]\nCODEWORD=TulipCrane\n", 0, 2},
    {"LastWordOfCampaign0", "[Game Options]\nCODEWORD=dovetailer\n", 0, 7},
    {"CampaignOneWordUnderCampaignZerosKeyIs0", "[Game Options]\nCODEWORD=meadowbrambly\n", 0, 0},
    {"CampaignOne", "[Game Options]\nCODEWORD XP1=meadowbrambly\n", 1, 2},
    {"CampaignTwoFirstWordIsLevel1", "[Game Options]\nCODEWORD XP2=fernhat\n", 2, 1},
    {"CampaignTwoSecondWordIsLevel3", "[Game Options]\nCODEWORD XP2=mapleoak\n", 2, 3},
    {"CampaignTwoThirdWordIsLevel4", "[Game Options]\nCODEWORD XP2=WINDSPOOL\n", 2, 4},
    {"UnknownWordIs0", "[Game Options]\nCODEWORD=swordfish\n", 0, 0},
    {"CampaignOutOfRangeIs0", "[Game Options]\nCODEWORD=tulipcrane\n", 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Words, ChapterLevelTest, ::testing::ValuesIn(kChapterCases),
                         [](const ::testing::TestParamInfo<ChapterCase>& a_info) {
                             return std::string(a_info.param.m_pLabel);
                         });

TEST(ChapterWordTest, AnyCampaignsWordGivesItsLevel)
{
    // Here no campaign is given and no ini file is read; the word alone decides. "meadowbrambly"
    // and "windspool" give the same 2 and 4 as under their own campaigns in the table above.
    EXPECT_EQ(CQDAppManager::GetChapterLevelOfWord(CTavString("MEADOWBRAMBLY")), 2);
    EXPECT_EQ(CQDAppManager::GetChapterLevelOfWord(CTavString("windspool")), 4);
    EXPECT_EQ(CQDAppManager::GetChapterLevelOfWord(CTavString("pilotsbeneathwaves")), 1);
    EXPECT_EQ(CQDAppManager::GetChapterLevelOfWord(CTavString("")), 0);
    // One letter short of "windspool": the whole word has to match, not just its beginning.
    EXPECT_EQ(CQDAppManager::GetChapterLevelOfWord(CTavString("windspoo")), 0);
}

class AppManagerClientTest : public ClientTest {};

TEST_F(AppManagerClientTest, SlotTablesAndTheClientItOwns)
{
    // These two stop the test on failure because table 1 is dereferenced further down.
    ASSERT_NE(m_pManager->GetSlotTable(0), nullptr);
    ASSERT_NE(m_pManager->GetSlotTable(1), nullptr);
    EXPECT_NE(m_pManager->GetSlotTable(0), m_pManager->GetSlotTable(1));
    // The valid indices are 0 and 1. The first number past either end gives null instead of a
    // table.
    EXPECT_EQ(m_pManager->GetSlotTable(2), nullptr);
    EXPECT_EQ(m_pManager->GetSlotTable(-1), nullptr);
    // The slot owns a buffer of three zero bytes and is filled in table 1 only, so the release
    // below has to look beyond table 0 to find it.
    m_pManager->GetSlotTable(1)->m_aSlots[5] = std::make_unique<std::vector<uint8_t>>(3);
    EXPECT_EQ(m_pManager->ReleaseConnectionSlot(5), 1);
    // The first release emptied the slot, so a second one finds nothing and reports 0.
    EXPECT_EQ(m_pManager->ReleaseConnectionSlot(5), 0);
    EXPECT_EQ(m_pManager->ReleaseConnectionSlot(96), 0);
    EXPECT_TRUE(m_pManager->GetClientApp()->IsClientProgram());
}

TEST_F(AppManagerClientTest, TheDebuggerProgramStartsOnlyFromAnAbsolutePath)
{
    // None by default.
    EXPECT_EQ(m_pManager->StartDebuggerProgram(), 0);
    // A relative name would be looked up in the current folder.
    m_pManager->SetDebuggerProgram("utils/Tracewell.exe");
    EXPECT_EQ(m_pManager->StartDebuggerProgram(), 0);
    // Started without a shell: the marks of a shell command stay one argument.
    const std::string l_sMarker = m_install.Path("started");
    // The script creates an empty marker file, which proves that it ran. The single quotes keep a
    // path with blanks in one piece.
    ASSERT_TRUE(m_install.WriteFile("debugger.sh", "#!/bin/sh\n: > '" + l_sMarker + "'\n"));
    // The script is executed directly through its #! line, which needs the execute permission.
    ASSERT_EQ(::chmod(m_install.Path("debugger.sh").c_str(), 0755), 0);
    m_pManager->SetDebuggerProgram(m_install.Path("debugger.sh"));
    // A result of 1 says that the program was started, not that it has finished, which is why the
    // marker is waited for below.
    EXPECT_EQ(m_pManager->StartDebuggerProgram(), 1);
    // Waits at most 200 x 10 ms = 2 seconds and goes on as soon as the marker is there.
    for (int i = 0; i < 200 && !m_install.Exists("started"); ++i) {
        ::usleep(10000);
    }
    EXPECT_TRUE(m_install.Exists("started"));
}

// ---- Vault names ----

struct VaultCase {
    const char* m_pLabel;
    const char* m_pName;
    // Names that the vault already holds, which the chosen name has to avoid.
    std::vector<std::string> m_taken;
    const char* m_pExpected;
};

void PrintTo(const VaultCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

// ChooseVaultName is static and gets the taken names as an argument, so these cases need no client
// and no installation folder.
class VaultNameTest : public ::testing::TestWithParam<VaultCase> {};

TEST_P(VaultNameTest, FilteredAndNumberedWithinSixteenCharacters)
{
    std::vector<CTavString> l_taken;
    for (const std::string& r_sName : GetParam().m_taken) {
        l_taken.emplace_back(r_sName.c_str());
    }
    const CTavString l_sName = CQDClientAppInternal::ChooseVaultName(CTavString(GetParam().m_pName), l_taken);
    EXPECT_STREQ(l_sName.CStr(), GetParam().m_pExpected);
    // Checked apart from the expected text, so that a new row with an overlong expectation fails
    // too.
    EXPECT_LE(l_sName.GetLength(), 16);
}

// "Aribeth de Tylmarande" is lowercased and loses its blanks, which leaves 19 letters, cut to 16:
// "aribethdetylmara". When a name is taken, a number replaces letters at the end instead of making
// the name longer: 15 letters and "1", and once 1 to 9 are gone, 14 letters and "10". A short name
// simply grows, as "mira" does to "mira2".
const VaultCase kVaultCases[] = {
    {"EmptyBecomes0", "", {}, "0"},
    {"NothingLeftBecomes0", "../..//", {}, "0"},
    {"PathMarksAreFilteredOut", "../../etc/Passwd", {}, "etcpasswd"},
    {"CutTo16", "Aribeth de Tylmarande", {}, "aribethdetylmara"},
    {"FirstClashTakes1", "Aribeth de Tylmarande", {"aribethdetylmara"}, "aribethdetylmar1"},
    {"ClashesCompareWithoutCase", "Mira", {"MIRA", "mira1"}, "mira2"},
    {"TwoDigitsCutOneMore",
     "Aribeth de Tylmarande",
     {"aribethdetylmara", "aribethdetylmar1", "aribethdetylmar2", "aribethdetylmar3", "aribethdetylmar4",
      "aribethdetylmar5", "aribethdetylmar6", "aribethdetylmar7", "aribethdetylmar8", "aribethdetylmar9"},
     "aribethdetylma10"},
};

INSTANTIATE_TEST_SUITE_P(Names, VaultNameTest, ::testing::ValuesIn(kVaultCases),
                         [](const ::testing::TestParamInfo<VaultCase>& a_info) {
                             return std::string(a_info.param.m_pLabel);
                         });

class VaultWriteTest : public ClientTest {};

TEST_F(VaultWriteTest, CharactersAreWrittenIntoTheirVaultWithoutReplacingOthers)
{
    ASSERT_TRUE(StartClient());
    const uint8_t l_aBytes[] = {'B', 'I', 'C', ' '};
    // The last argument tells whether an existing file may be replaced; 0 asks for a free name
    // instead. The path marks are filtered out of "../Mira", so the file stays inside the vault.
    ASSERT_EQ(App().SaveVaultCharacter(CTavString("../Mira"), l_aBytes, sizeof(l_aBytes), 0), 1);
    EXPECT_EQ(m_install.ReadFile("localvault/mira.bic"), "BIC ");
    // Each save writes a different number of bytes, so that the contents tell which call wrote
    // which file.
    ASSERT_EQ(App().SaveVaultCharacter(CTavString("Mira"), l_aBytes, 2, 0), 1);
    EXPECT_EQ(m_install.ReadFile("localvault/mira1.bic"), "BI");
    EXPECT_EQ(m_install.ReadFile("localvault/mira.bic"), "BIC ");
    // With 1 as the last argument the taken name is used again and the four bytes of the first
    // save give way to one.
    ASSERT_EQ(App().SaveVaultCharacter(CTavString("Mira"), l_aBytes, 1, 1), 1);
    EXPECT_EQ(m_install.ReadFile("localvault/mira.bic"), "B");
    // A game-master client writes into its own vault.
    App().SetDungeonMasterClient(1);
    ASSERT_EQ(App().SaveVaultCharacter(CTavString("Mira"), l_aBytes, 3, 0), 1);
    // The name has no number although localvault holds a mira.bic: clashes are looked for only in
    // the vault being written.
    EXPECT_EQ(m_install.ReadFile("dmvault/mira.bic"), "BIC");
    // This is where "../Mira" would have ended up had the name been used as a path below
    // localvault.
    EXPECT_FALSE(m_install.Exists("mira.bic"));
}

// ---- Small operations of the application ----

class ClientAppTest : public ClientTest {};

TEST_F(ClientAppTest, ExpansionsTextsAndReactions)
{
    EXPECT_EQ(App().HasExpansion(0, 0), 1);
    // With flags 1 expansion 2 is missing and with 3 it is there, so the bit of value 2 stands for
    // it, whichever second argument is given.
    m_pBase->m_nContentFlags = 1;
    EXPECT_EQ(App().HasExpansion(2, 0), 0);
    EXPECT_EQ(App().HasExpansion(2, 1), 0);
    m_pBase->m_nContentFlags = 3;
    EXPECT_EQ(App().HasExpansion(2, 0), 1);
    EXPECT_EQ(App().HasExpansion(2, 1), 1);
    // 40 is past the last bit of a 32-bit word, where a shift by that number would be undefined,
    // so the answer has to be a plain 0.
    EXPECT_EQ(App().HasExpansion(40, 0), 0);

    EXPECT_EQ(App().SetText(2, CTavString("two")), 1);
    EXPECT_STREQ(App().GetText(2).CStr(), "two");
    // Index 2 is accepted and 3 refused. Reading the refused index gives an empty text, not an
    // error.
    EXPECT_EQ(App().SetText(3, CTavString("three")), 0);
    EXPECT_STREQ(App().GetText(3).CStr(), "");

    CQDClientAppInternal& r_in = Internal();
    // A player who has no entry yet gets the reaction 1.
    EXPECT_EQ(r_in.GetPlayerReaction(7), 1);
    r_in.AddReactionPlayer(7);
    r_in.AddReactionPlayer(8);
    r_in.AddReactionPlayer(9);
    r_in.SetOtherReaction(9, 4);
    // Removing the middle entry keeps the order of the others, and the reaction 4 stays with
    // player 9 although its index moves from 2 to 1.
    r_in.RemoveReactionPlayer(8);
    ASSERT_EQ(r_in.m_aReactions.size(), 2u);
    EXPECT_EQ(r_in.m_aReactions[0].m_nPlayerId, 7u);
    EXPECT_EQ(r_in.m_aReactions[1].m_nPlayerId, 9u);
    EXPECT_EQ(r_in.GetOtherReaction(9), 4);
    EXPECT_EQ(App().GetConnectTarget(), App().GetConnectTarget());
}

TEST_F(ClientAppTest, TheConsoleSwitchesTheTilePathNodesOfTheCurrentArea)
{
    RegisterClientConsoleCommands();
    // The command acts on the current area as well as on the application's own flag, so a module
    // with an area has to exist before it runs.
    App().CreateModule()->SetCurrentArea(new CQDCArea());
    RunConsoleCommand("rendertilepathnodes 1");
    EXPECT_EQ(App().GetRenderTilePathNodes(), 1);
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_bTilePathNodes, 1);
    RunConsoleCommand("rendertilepathnodes 0");
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_bTilePathNodes, 0);
    // The commands are looked up by name outside the application object, so the test takes back
    // what it registered.
    UnregisterClientConsoleCommands();
    EXPECT_EQ(FindConsoleFunc("rendertilepathnodes"), nullptr);
}

TEST_F(ClientAppTest, PendingDataIsCopiedWithATrailingZero)
{
    const uint8_t l_aBytes[] = {1, 2, 3};
    Internal().SetPendingData(3, l_aBytes, 9);
    ASSERT_NE(Internal().m_pPendingData, nullptr);
    EXPECT_EQ(Internal().m_pPendingData[2], 3);
    // Index 3 lies past the three bytes passed in: the copy is one byte longer than the length
    // given, and that byte is zero.
    EXPECT_EQ(Internal().m_pPendingData[3], 0);
    EXPECT_EQ(Internal().m_nPendingDataValue, 9u);
    Internal().ClearPendingData();
    EXPECT_EQ(Internal().m_pPendingData, nullptr);
    EXPECT_EQ(Internal().m_nPendingDataLength, 0u);
}

}  // namespace
}  // namespace qdv::test
