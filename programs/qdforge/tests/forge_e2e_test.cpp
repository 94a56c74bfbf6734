// The editor's save plays in the game: the demo yard opened in the module editor's area view,
// marked modified and saved with the module, reads back the same objects, and the real dedicated
// server, started on the saved module, lets a scripted player into the yard, where the creatures,
// the chest and the door stand where the demo puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "qdtoolset/area.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"

namespace forge_e2e_test {

namespace fs = std::filesystem;

constexpr const char* kPassword = "letmein";
constexpr int kJoinMs = 15000;

// (kind, x, y, z, orientation w, z) of every creature, placeable and door of an instance file.
using Placed = std::vector<std::tuple<int, float, float, float, float, float>>;

template <class T>
void Collect(Placed& r_placed, int a_nKind, const std::vector<std::unique_ptr<T>>& a_list)
{
    for (const auto& l_pInstance : a_list) {
        r_placed.emplace_back(a_nKind, l_pInstance->m_vPosition.x, l_pInstance->m_vPosition.y,
                              l_pInstance->m_vPosition.z, l_pInstance->m_qOrientation.w, l_pInstance->m_qOrientation.z);
    }
}

Placed PlacedIn(const TGITFile& a_git)
{
    Placed l_placed;
    Collect(l_placed, 5, a_git.Creatures);
    Collect(l_placed, 9, a_git.Placeables);
    Collect(l_placed, 10, a_git.Doors);
    return l_placed;
}

class ForgeEndToEnd : public qdv::test::AreaViewFixture {
public:
    static void SetUpTestSuite()
    {
        s_pGame = new qdv::test::TempInstall();
        ASSERT_TRUE(qdv::test::CopyDemoInstallation(QDV_QDDEMOBUILD_PATH, QDV_SOURCE_DIR, s_pGame->Path("game")));
        CopyDemoInstallation(s_pGame->Path("game"));
    }
    static void TearDownTestSuite()
    {
        RemoveDemoInstallation();
        delete s_pGame;
        s_pGame = nullptr;
    }

protected:
    void TearDown() override
    {
        m_server.Stop();
        AreaViewFixture::TearDown();
    }
    static qdv::test::TempInstall* s_pGame;
    qdv::test::ScriptedPrompter m_prompter;
    qdv::test::ServerProcess m_server;
    std::vector<std::string> m_shippedCreatures;
};

qdv::test::TempInstall* ForgeEndToEnd::s_pGame = nullptr;

TEST_F(ForgeEndToEnd, ResavedYardPlaysAsBefore)
{
    // The editor: the yard opened, marked modified and saved with the module.
    ASSERT_TRUE(OpenDemoModule());
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    const Placed l_shipped = PlacedIn(*m_pView->GitFile);
    for (const auto& l_pCreature : m_pView->GitFile->Creatures) {
        CTavString l_sName;
        l_pCreature->FirstName.GetString(0, l_sName);
        m_shippedCreatures.emplace_back(l_sName.CStr());
    }
    ASSERT_GE(l_shipped.size(), 5u) << "the yard's creatures, chest and door";
    const size_t l_nTiles = m_pView->Area->Tiles.size();
    m_pView->SetModified(true);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join('|').toStdString();
    EXPECT_FALSE(m_pView->IsModified());
    m_pFrame->CloseAreaView();
    m_pView = nullptr;

    // The saved archive read again gives the same tiles and objects.
    m_pFrame->OpenModule(CTavString(InstallPath("modules/demo.mod").c_str()));
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    EXPECT_EQ(m_pView->Area->Tiles.size(), l_nTiles);
    const Placed l_saved = PlacedIn(*m_pView->GitFile);
    ASSERT_EQ(l_saved.size(), l_shipped.size());
    for (size_t i = 0; i < l_saved.size(); ++i) {
        EXPECT_EQ(std::get<0>(l_saved[i]), std::get<0>(l_shipped[i]));
        EXPECT_NEAR(std::get<1>(l_saved[i]), std::get<1>(l_shipped[i]), 1e-4);
        EXPECT_NEAR(std::get<2>(l_saved[i]), std::get<2>(l_shipped[i]), 1e-4);
        EXPECT_NEAR(std::get<3>(l_saved[i]), std::get<3>(l_shipped[i]), 1e-4);
        // The bearing: a turn and its negated quaternion are the same turn.
        const float l_fTurn = std::fabs(std::get<4>(l_saved[i]) * std::get<4>(l_shipped[i]) +
                                        std::get<5>(l_saved[i]) * std::get<5>(l_shipped[i]));
        EXPECT_NEAR(l_fTurn, 1.0f, 1e-4) << "bearing of object " << i;
    }
    m_pFrame->CloseAreaView();
    m_pView = nullptr;

    // The dedicated server on the saved module admits a player into the yard.
    fs::copy_file(InstallPath("modules/demo.mod"), s_pGame->Path("game/modules/demo.mod"),
                  fs::copy_options::overwrite_existing);
    std::string l_sError;
    uint16_t l_nPort = 0;
    ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, s_pGame->Path("game"),
                                      {"-playerpassword", kPassword, "-elc", "0", "-publicserver", "0", "-module", "demo"},
                                      kJoinMs, l_nPort, l_sError))
        << "qdhost did not run the saved module: " << l_sError;
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_TRUE(l_player.Connect(l_nPort, "Forge", kPassword, kJoinMs)) << l_player.Error();
    ASSERT_TRUE(l_player.UploadCharacter(qdv::test::CharacterFileBytes({"Forge", "Tester", 16, 20, 0})));
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.ReceivedMessage(2, 5) || l_player.CharacterRefusal() != 0; },
                                 kJoinMs));
    ASSERT_EQ(l_player.CharacterRefusal(), 0u);
    ASSERT_TRUE(l_player.ReportModuleReady());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.AreaMessages() > 0; }, kJoinMs)) << "no area to load";
    ASSERT_TRUE(l_player.ReportAreaLoaded());
    // The creatures by their names (they walk their routes), the chest and the door where the demo
    // puts them; the far corner's creature comes into sight from the middle of the yard.
    std::vector<std::string> l_names;
    for (const auto& l_pCreature : m_shippedCreatures) {
        l_names.push_back(l_pCreature);
    }
    ASSERT_TRUE(l_player.WalkTo(19.0f, 19.0f, 0.0f));
    auto l_seenNamed = [&](const std::string& a_sName) {
        for (const auto& r_entry : l_player.Objects()) {
            if (r_entry.second.type == 5 && r_entry.second.present && r_entry.second.name == a_sName) {
                return true;
            }
        }
        return false;
    };
    auto l_seenAt = [&](int a_nType, float a_fX, float a_fY) {
        for (const auto& r_entry : l_player.Objects()) {
            const qdv::test::SeenObject& r_object = r_entry.second;
            if (r_object.type == a_nType && r_object.present && std::fabs(r_object.position[0] - a_fX) < 0.05f &&
                std::fabs(r_object.position[1] - a_fY) < 0.05f) {
                return true;
            }
        }
        return false;
    };
    const bool l_bAll = l_player.WaitFor(
        [&] {
            for (const auto& r_placed : l_shipped) {
                if (std::get<0>(r_placed) != 5 && !l_seenAt(std::get<0>(r_placed), std::get<1>(r_placed), std::get<2>(r_placed))) {
                    return false;
                }
            }
            for (const std::string& r_sName : l_names) {
                if (!l_seenNamed(r_sName)) {
                    return false;
                }
            }
            return true;
        },
        kJoinMs);
    std::string l_sSeen;
    for (const auto& r_entry : l_player.Objects()) {
        l_sSeen += std::to_string(r_entry.second.type) + " " + r_entry.second.name + " (" +
                   std::to_string(r_entry.second.position[0]) + ", " + std::to_string(r_entry.second.position[1]) + ")\n";
    }
    std::string l_sPlaced;
    for (const auto& r_placed : l_shipped) {
        l_sPlaced += std::to_string(std::get<0>(r_placed)) + " (" + std::to_string(std::get<1>(r_placed)) + ", " +
                     std::to_string(std::get<2>(r_placed)) + ")\n";
    }
    for (const std::string& r_sName : l_names) {
        l_sPlaced += r_sName + "\n";
    }
    EXPECT_TRUE(l_bAll) << "not every creature, placeable and door of the yard was seen where it was placed:\n"
                        << l_sPlaced << "seen:\n" << l_sSeen;
    EXPECT_EQ(l_player.AreaName(), "demo_yard");
}

}  // namespace forge_e2e_test
