// The game client end to end through the module announcement of a dedicated server: what the
// client module holds of the demo module once the player has joined.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "clientworld/qdcsoundset.h"
#include "lumarin/camera.h"

namespace qdv::test::client_e2e {
namespace {

std::map<std::string, uint32_t> AreaNames(const CQDCModule& a_module)
{
    std::map<std::string, uint32_t> l_names;
    for (const auto& r_area : a_module.m_aAreas) {
        l_names[r_area.second.CStr()] = r_area.first;
    }
    return l_names;
}

TEST_F(ClientEndToEnd, AfterTheJoinTheClientModuleHoldsTheDemosTwoAreaNames)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Eve"));
    ASSERT_TRUE(Play([&] {
        const CQDCModule* l_pModule = App().GetModule();
        const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        return l_pArea != nullptr && l_pArea->m_idSelf != kInvalidId && l_pModule->m_aAreas.size() == 2;
    })) << "received " << ReceivedKeys();

    const CQDCModule& r_module = *App().GetModule();
    const std::map<std::string, uint32_t> l_names = AreaNames(r_module);
    ASSERT_EQ(l_names.size(), 2u);
    ASSERT_EQ(l_names.count("The Yard"), 1u);
    ASSERT_EQ(l_names.count("The Cellar"), 1u);
    EXPECT_NE(l_names.at("The Yard"), l_names.at("The Cellar"));
    // The entry area the server then sent is the yard of the list.
    EXPECT_STREQ(r_module.GetAreaName(r_module.GetCurrentArea()->m_idSelf).CStr(), "The Yard");

    EXPECT_STREQ(r_module.m_sResourceName.CStr(), "demo");
    ASSERT_NE(r_module.GetEngineCamera(), nullptr);
    EXPECT_STREQ(r_module.GetEngineCamera()->GetName(), "camera");
    EXPECT_TRUE(r_module.m_aHaks.empty());
    // The demo's voices come from the installation's sound set table.
    ASSERT_NE(App().GetSoundSetTable(), nullptr);
    EXPECT_EQ(App().GetSoundSetTable()->GetResRef(0), CResRef("vs_demo_male"));
}

}  // namespace
}  // namespace qdv::test::client_e2e
