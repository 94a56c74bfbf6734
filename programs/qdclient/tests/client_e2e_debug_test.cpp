// End to end: a game master asks the server about the yard's goblin and chest and reads the
// server's values in the framed blocks of its chat window; a plain player asking the same is not
// answered.
#include "client_e2e_fixture.h"
#include "net/qdmessagemajors.h"

namespace qdv::test::client_e2e {
namespace {

const std::string kValue = "<c\x01\xFF\xFF>";
const std::string kPlain = "<c\xFF\xFF\xFF>";
const std::string kFrame = "<c\xFF\xFF\x01>******************<c\xFF\xFF\xFF>";
constexpr uint32_t kDebugLines = 0x10000000u;

std::string Field(const std::string& a_sLabel, const std::string& a_sValue)
{
    return a_sLabel + kValue + a_sValue + kPlain;
}

class DebugEndToEnd : public ClientEndToEnd {
protected:
    std::vector<std::string> DebugLines()
    {
        std::vector<std::string> l_lines;
        for (const CGuiChatLine& r_line : App().GetGuiInGame()->GetChatWindow().GetLines()) {
            if (r_line.m_nType == kDebugLines) {
                l_lines.emplace_back(r_line.m_sText.CStr());
            }
        }
        return l_lines;
    }
    bool HasDebugLineWith(const std::string& a_sPart)
    {
        const std::vector<std::string> l_lines = DebugLines();
        return std::any_of(l_lines.begin(), l_lines.end(),
                           [&](const std::string& a_s) { return a_s.find(a_sPart) != std::string::npos; });
    }
    std::vector<uint32_t> AreaObjects()
    {
        CQDCModule* l_pModule = App().GetModule();
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        return l_pArea != nullptr ? l_pArea->m_aObjectIds : std::vector<uint32_t>();
    }
    uint32_t ClientCreatureNamed(const char* a_pFirstName)
    {
        for (uint32_t l_oidObject : AreaObjects()) {
            CQDCCreature* l_pCreature = App().GetClientCreature(l_oidObject);
            if (l_pCreature != nullptr && l_pCreature->m_pStats->GetFirstName() == CTavString(a_pFirstName)) {
                return l_oidObject;
            }
        }
        return 0;
    }
    uint32_t ClientPlaceableAt(float a_fX, float a_fY)
    {
        for (uint32_t l_oidObject : AreaObjects()) {
            CQDCPlaceable* l_pPlaceable = App().GetClientPlaceable(l_oidObject);
            if (l_pPlaceable != nullptr && std::fabs(l_pPlaceable->m_vPosition.x - a_fX) <= 0.01f &&
                std::fabs(l_pPlaceable->m_vPosition.y - a_fY) <= 0.01f) {
                return l_oidObject;
            }
        }
        return 0;
    }
};

TEST_F(DebugEndToEnd, AGameMasterReadsTheServersValuesOfGoblinAndChestAndAPlayerIsNotAnswered)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Pia"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinAsGameMaster("Overseer"));
    ASSERT_NE(App().GetGuiInGame(), nullptr);
    // ---- chat windows ----
    // A multiplayer game starts with the chat split, which shows no console output: the game
    // master combines the windows to read the blocks.
    ASSERT_TRUE(Play([&] { return App().GetGuiInGame()->IsBuilt(); }));
    App().GetGuiInGame()->m_pMainChat->Combine();
    // ---- end chat windows ----

    // The chest stands in sight of the entry; the goblin at (22, 22) is seen from the yard's gate.
    uint32_t l_oidChest = 0;
    ASSERT_TRUE(Play([&] { return (l_oidChest = ClientPlaceableAt(12.0f, 4.0f)) != 0; })) << "no chest";
    const uint32_t l_oidArea = App().GetModule()->GetCurrentArea()->m_idSelf;
    ASSERT_TRUE(Message().SendMoveToPoint(l_oidArea, Vector{25.0f, 5.0f, 0.0f}, 0, 1, 0, 1, kInvalidId));
    uint32_t l_oidGoblin = 0;
    ASSERT_TRUE(Play([&] { return (l_oidGoblin = ClientCreatureNamed("Grub")) != 0; }, 3 * kStepMs))
        << "the goblin was never sent";

    // ---- The plain player asks first, then speaks: the server reads its messages in order, so
    // once its own line has come back any answer to the question would have come before it ----
    ASSERT_TRUE(m_watcher->Send(QD_MAJOR_INPUT, 21, [&](CQDMessage& r_m) { r_m.WriteObjectId(l_oidChest); }));
    ASSERT_TRUE(m_watcher->Send(QD_MAJOR_CHAT, 1,
                                [](CQDMessage& r_m) { r_m.WriteString(CTavString("done asking")); }));
    ASSERT_TRUE(Play([&] { return m_watcher->ReceivedMessage(QD_MAJOR_CHAT, 1); }))
        << "the player's line never came back";
    EXPECT_FALSE(m_watcher->ReceivedMessage(QD_MAJOR_DEBUG_INFO, 3)) << "a plain player was told about the chest";

    // ---- The game master asks about both ----
    ASSERT_TRUE(Message().SendInputMinor21(l_oidGoblin));
    ASSERT_TRUE(Message().SendInputMinor21(l_oidChest));
    const std::string l_sGoblinTag = Field("    Tag: ", "demo_goblin");
    const std::string l_sChestTag = Field("    Tag: ", "demo_chest");
    // Both blocks are in once the chest's tag and a closing frame after it have come.
    ASSERT_TRUE(Play([&] {
        return HasDebugLineWith(l_sGoblinTag) && HasDebugLineWith(l_sChestTag) && DebugLines().back() == kFrame;
    })) << "the blocks never came; " << DebugLines().size() << " debug lines\nclient log:\n" << ClientLog();

    const std::vector<std::string> l_lines = DebugLines();
    std::string l_sAll;
    for (const std::string& r_sLine : l_lines) {
        l_sAll += r_sLine + "\n";
    }
    auto l_lineStarting = [&](const std::string& a_sStart) {
        return std::find_if(l_lines.begin(), l_lines.end(),
                            [&](const std::string& a_s) { return a_s.rfind(a_sStart, 0) == 0; });
    };
    // The goblin's block opens with its name as the client knows it and the server's tag, and holds
    // the server's hit points.
    const auto l_goblinName = l_lineStarting(Field("FirstName: ", "Grub"));
    ASSERT_NE(l_goblinName, l_lines.end()) << l_sAll;
    ASSERT_NE(l_goblinName, l_lines.begin()) << l_sAll;
    EXPECT_EQ(*(l_goblinName - 1), kFrame);
    EXPECT_NE(l_goblinName->find(l_sGoblinTag), std::string::npos) << l_sAll;
    const auto l_hitPoints = l_lineStarting(Field("CurrentHP: ", "4"));
    ASSERT_NE(l_hitPoints, l_lines.end()) << l_sAll;
    EXPECT_GT(l_hitPoints, l_goblinName);
    // The chest's block opens with its name and the server's tag.
    const auto l_chestName = std::find_if(l_lines.begin(), l_lines.end(), [&](const std::string& a_s) {
        return a_s.rfind("Name: ", 0) == 0 && a_s.find(l_sChestTag) != std::string::npos;
    });
    ASSERT_NE(l_chestName, l_lines.end()) << l_sAll;
    EXPECT_EQ(*(l_chestName - 1), kFrame);
    EXPECT_GT(l_chestName, l_hitPoints);
}

}  // namespace
}  // namespace qdv::test::client_e2e
