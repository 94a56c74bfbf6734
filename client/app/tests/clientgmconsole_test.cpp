// The game master's console commands: "Failure" and nothing written without the rights, the
// message and "Success" with them; the command lines' words as the messages carry them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientapp/clientgmconsole.h"
#include "clientfixture.h"
#include "clienthud/qdlevelup.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

using Bytes = std::vector<uint8_t>;

class GameMasterConsole : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Internal().m_pClientMessage = new CQDCMessage(&App());
        Internal().m_pNetworkLayer = &m_layer;
        Internal().m_pGameObjects = &m_objects;
        m_pCreature = new CQDCCreature(0x80000009u);
        ASSERT_EQ(App().AddClientObject(m_pCreature), 0);
        m_pCreature->m_oidArea = 0x80000001u;
        m_pCreature->m_vPosition = Vector{1.0f, 2.0f, 0.0f};
        App().SetPlayerCreatureId(0x80000009u);
        RegisterGameMasterConsoleCommands();
    }
    void TearDown() override
    {
        UnregisterGameMasterConsoleCommands();
        delete m_pCreature;
        Internal().m_pGameObjects = nullptr;
        Internal().m_pNetworkLayer = nullptr;
        delete Internal().m_pClientMessage;
        Internal().m_pClientMessage = nullptr;
        ClientTest::TearDown();
    }

    // Runs the line on a fresh write buffer; the answer and what was written (the header-only
    // buffer for a bare message).
    std::pair<std::string, Bytes> Run(const char* a_pLine)
    {
        CQDCMessage& r_message = *App().GetClientMessage();
        r_message.CreateWriteMessage(16, -1);
        r_message.m_aHeaderOnly[0] = 0;
        const std::string l_sAnswer = RunConsoleCommand(a_pLine);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            return {l_sAnswer, Bytes(l_pBytes, l_pBytes + l_nSize)};
        }
        if (r_message.m_aHeaderOnly[0] != 0) {
            return {l_sAnswer, Bytes(r_message.m_aHeaderOnly, r_message.m_aHeaderOnly + 3)};
        }
        return {l_sAnswer, {}};
    }

    CNetworkLayer m_layer;
    CQDGameObjectArray m_objects{1};
    CQDCCreature* m_pCreature = nullptr;
};

TEST_F(GameMasterConsole, AnswersFailureWithoutRightsAndSendsWithThem)
{
    struct Case {
        const char* line;
        Bytes bytes;
    };
    const std::vector<Case> l_cases = {
        {"dm_heal", {'p', 15, 2}},
        {"dm_god", {'p', 15, 4}},
        {"dm_levelup", {'p', 15, 18}},
        {"makesafe", {'p', 15, 26}},
        {"dm_enablecombatdebugging on", {'p', 15, 9, 7, 0, 0, 0, 0x90}},
        {"dm_enablehitdiedebugging 0", {'p', 15, 28, 7, 0, 0, 0, 0x80}},
        {"DebugMode 1", {'p', 15, 21, 7, 0, 0, 0, 0x90}},
        {"dm_summonpony", {'p', 15, 12, 7, 0, 0, 0, 0x90}},
        {"dm_summoncows", {'p', 15, 13, 7, 0, 0, 0, 0x90}},
        // x and y from the line, 5.0 for the one missing, on the ground; the area tag third.
        {"dm_jumptopoint 1",
         {'p', 15, 1, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0xa0, 0x40, 0, 0, 0, 0, 0x60}},
        {"dm_jumptopoint 1 2 yard",
         {'p', 15, 1, 27, 0, 0, 0, 4, 0, 0, 0, 'y', 'a', 'r', 'd', 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 0x60}},
        {"dm_runscript go", {'p', 15, 8, 13, 0, 0, 0, 2, 0, 0, 0, 'g', 'o', 0x60}},
        // The spawns land at the player's creature in its area.
        {"dm_spawncreature orc",
         {'p', 5, 1, 31, 0, 0, 0, 'C', 1, 0, 0, 0x80, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 3, 0, 0, 0, 'o', 'r',
          'c', 0x60}},
        {"dm_spawnitem gem 1 2 3",
         {'p', 5, 1, 43, 0, 0, 0, 'A', 1, 0, 0, 0x80, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 1, 2, 3, 'g', 'e',
          'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60}},
        {"dm_setrace 12", {'p', 5, 1, 14, 0, 0, 0, 'R', 9, 0, 0, 0x80, 12, 0, 0x60}},
        {"dm_settime 6 30 0 0", {'p', 31, 135, 23, 0, 0, 0, 6, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.line);
        m_layer.GetInternal()->m_nGameMasterState = 0;
        App().SetCheatsEnabled(0);
        EXPECT_EQ(Run(l_case.line), std::make_pair(std::string("Failure"), Bytes()));
        m_layer.GetInternal()->m_nGameMasterState = 1;
        EXPECT_EQ(Run(l_case.line), std::make_pair(std::string("Success"), l_case.bytes));
        m_layer.GetInternal()->m_nGameMasterState = 0;
        App().SetCheatsEnabled(1);
        EXPECT_EQ(Run(l_case.line), std::make_pair(std::string("Success"), l_case.bytes));
    }
}

// The faction reputation is a game master's alone: cheats do not open it.
TEST_F(GameMasterConsole, HitDieDebuggingKeepsItsNumberForTheLevelUp)
{
    // Without rights nothing is sent and the client's switch keeps its value.
    CQDLevelUp::HitDieDebugging() = 0;
    App().SetCheatsEnabled(0);
    EXPECT_EQ(Run("dm_enablehitdiedebugging 1").first, "Failure");
    EXPECT_EQ(CQDLevelUp::HitDieDebugging(), 0);
    App().SetCheatsEnabled(1);
    // The server's switch takes the low bit; the client keeps the whole number.
    EXPECT_EQ(Run("dm_enablehitdiedebugging 1"), (std::pair<std::string, Bytes>{"Success", {'p', 15, 28, 7, 0, 0, 0, 0x90}}));
    EXPECT_EQ(CQDLevelUp::HitDieDebugging(), 1);
    EXPECT_EQ(Run("dm_enablehitdiedebugging 2").first, "Success");
    EXPECT_EQ(CQDLevelUp::HitDieDebugging(), 2);
    EXPECT_EQ(Run("dm_enablehitdiedebugging x").first, "Success");
    EXPECT_EQ(CQDLevelUp::HitDieDebugging(), 0);
}

TEST_F(GameMasterConsole, FactionReputationNeedsAGameMaster)
{
    App().SetCheatsEnabled(1);
    EXPECT_EQ(Run("dm_getfactionreputation a b"), std::make_pair(std::string("Failure"), Bytes()));
    m_layer.GetInternal()->m_nGameMasterState = 1;
    EXPECT_EQ(Run("dm_getfactionreputation a b"),
              std::make_pair(std::string("Success"),
                             Bytes{'p', 31, 138, 17, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 'b', 0x60}));
    EXPECT_EQ(Run("dm_setfactionreputation a b"), std::make_pair(std::string("Failure"), Bytes()))
        << "a value is missing";
}

TEST_F(GameMasterConsole, RefusesWordsItCannotSend)
{
    m_layer.GetInternal()->m_nGameMasterState = 1;
    for (const char* l_pLine : {"dm_setrace elf", "dm_setrace 70000", "dm_setrace", "dm_spawnitem",
                                "dm_spawnitem averyveryverylongname", "dm_spawncreature"}) {
        SCOPED_TRACE(l_pLine);
        EXPECT_EQ(Run(l_pLine), std::make_pair(std::string("Failure"), Bytes()));
    }
    App().SetPlayerCreatureId(0x80000002u);
    EXPECT_EQ(Run("dm_spawncreature orc"), std::make_pair(std::string("Failure"), Bytes()))
        << "no creature of the player's to spawn at";
}

// The commands that pick a target first: nothing is sent before the pick, the message after it;
// a point picked stands for the current area where the command says so.
TEST_F(GameMasterConsole, PickCommandsSendWhenTheirPickCompletes)
{
    Internal().m_pModule = new CQDCModule();
    auto* l_pArea = new CQDCArea();
    l_pArea->m_idSelf = 0x80000001u;
    Internal().m_pModule->SetCurrentArea(l_pArea);
    struct Case {
        const char* line;
        uint32_t picked;
        Bytes bytes;
    };
    const std::vector<Case> l_cases = {
        {"dm_visualeffect 12 0.5", 0x80000005u,
         Bytes{'p', 15, 10, 29, 0, 0, 0, 5, 0, 0, 0x80, 12, 0, 0, 0, 0, 0x3f, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0,
               0, 0x60}},
        {"dm_visualeffect 12", 0x7f000000u,
         Bytes{'p', 15, 10, 29, 0, 0, 0, 0, 0, 0, 0x7f, 12, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0,
               0x60}},
        {"dm_setfaction Hostile", 0x7f000000u,
         Bytes{'p', 31, 100, 22, 0, 0, 0, 1, 0, 0, 0x80, 7, 0, 0, 0, 'H', 'o', 's', 't', 'i', 'l', 'e', 0x60}},
        {"dm_setfactionenemy 3", 0x80000005u, Bytes{'p', 31, 99, 15, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0x80, 0x60}},
        {"dm_setfactiondefender 2", 0x7f000000u, Bytes{'p', 31, 99, 15, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0x80, 0x60}},
        {"dm_dumplocals", 0x80000005u, Bytes{'p', 31, 139, 15, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0x80, 0x60}},
        {"dm_dumparealocals", 0x80000005u, Bytes{'p', 31, 139, 15, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0x80, 0x60}},
        {"dm_getvarint gold", 0x80000005u,
         Bytes{'p', 31, 133, 20, 0, 0, 0, 0, 5, 0, 0, 0x80, 4, 0, 0, 0, 'g', 'o', 'l', 'd', 0x60}},
    };
    CQDCConsoleTargetPicker& r_picker = GetConsoleTargetPicker();
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.line);
        App().SetCheatsEnabled(0);
        EXPECT_EQ(Run(l_case.line), std::make_pair(std::string("Failure"), Bytes()));
        EXPECT_FALSE(r_picker.IsWaiting());
        App().SetCheatsEnabled(1);
        EXPECT_EQ(Run(l_case.line), std::make_pair(std::string("Success"), Bytes()));
        ASSERT_TRUE(r_picker.IsWaiting());
        CQDCMessage& r_message = *App().GetClientMessage();
        r_message.CreateWriteMessage(16, -1);
        r_picker.Complete(Vector{1.0f, 2.0f, 0.0f}, l_case.picked);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        ASSERT_NE(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 0);
        EXPECT_EQ(Bytes(l_pBytes, l_pBytes + l_nSize), l_case.bytes);
        EXPECT_FALSE(r_picker.IsWaiting());
    }
    // Rights gone before the pick completes: nothing is sent.
    EXPECT_EQ(Run("dm_dumplocals").first, "Success");
    App().SetCheatsEnabled(0);
    CQDCMessage& r_message = *App().GetClientMessage();
    r_message.CreateWriteMessage(16, -1);
    r_picker.Complete(Vector{}, 0x80000005u);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    EXPECT_EQ(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 0);
    delete Internal().m_pModule;
    Internal().m_pModule = nullptr;
}

// The race words name the appearance table's rows by their labels, as the rules data has them.
TEST(ConsoleRace, NamesTheAppearanceRowOfTheWordOrTheNumber)
{
    CQDRules l_rules;
    CQDRules* l_pFormer = g_pRules;
    g_pRules = &l_rules;
    const std::string l_sTable = RulesDataText("appearance.2da");
    ASSERT_GT(l_sTable.size(), 8u);
    l_rules.GetTwoDimArrays()->m_pAppearance = std::make_unique<C2DA>();
    ASSERT_EQ(l_rules.GetTwoDimArrays()->m_pAppearance->Load2DArrayFromText(
                  l_sTable.data() + 8, static_cast<uint32_t>(l_sTable.size() - 8)),
              1);
    const std::vector<std::pair<const char*, int32_t>> l_cases = {
        {"dwarf", 1}, {"gnome", 3}, {"halfling", 4}, {"HalfElf", 5}, {"halforc", 6}, {"human", 7},
        {"elf", -1}, {"default", -1}, {"42", 42}, {"65535", 65535}, {"65536", -1}, {"-1", -1}, {"", -1},
    };
    for (const auto& [l_pWord, l_nRow] : l_cases) {
        EXPECT_EQ(ConsoleRaceAppearance(CTavString(l_pWord)), l_nRow) << l_pWord;
    }
    g_pRules = l_pFormer;
}

}  // namespace
}  // namespace qdv::test
