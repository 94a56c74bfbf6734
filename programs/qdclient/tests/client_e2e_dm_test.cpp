// End to end: a game-master client on the demo module works with its chooser and creator: the
// chooser lists the module's areas and, opened, the yard's creatures as the server reports them;
// the creator places a rat from the module's own palette, and the chooser's walk lists it.
#include "client_e2e_fixture.h"

#include <string>

#include "clienthud/qdguiingame.h"
#include "clientpanels/paneldm.h"
#include "clientworld/qdccreature.h"
#include "testsupport/scopedenvironment.h"

namespace qdv::test::client_e2e {
namespace {

// The texts of a tree item's children.
std::vector<std::string> ChildTexts(const CGuiTreeNode* a_pItem)
{
    std::vector<std::string> l_texts;
    for (int32_t i = 0; a_pItem != nullptr && i < a_pItem->m_children.num; ++i) {
        l_texts.emplace_back(a_pItem->m_children.element[i]->m_sName.CStr());
    }
    return l_texts;
}

bool AnyContains(const std::vector<std::string>& a_texts, const std::string& a_sPart)
{
    return std::any_of(a_texts.begin(), a_texts.end(),
                       [&](const std::string& a_sText) { return a_sText.find(a_sPart) != std::string::npos; });
}

TEST_F(ClientEndToEnd, GameMasterChoosesAndCreatesInTheDemoModule)
{
    // The game-master password reaches both programs through their environments, never a command line.
    ScopedEnvironment l_host("QDHOST_DMPASSWORD", "env-master-key");
    ScopedEnvironment l_client("QDCLIENT_PASSWORD", "env-master-key");
    StartServer(true);
    StartClient();
    JoinAsGameMaster("Overseer", true);
    CQDGuiInGame* l_pGui = App().GetGuiInGame();
    ASSERT_NE(l_pGui, nullptr);
    l_pGui->ToggleDmChooser();
    CPanelDMChooser* l_pChooser = l_pGui->GetDMChooser();
    ASSERT_NE(l_pChooser, nullptr);
    ASSERT_EQ(l_pChooser->m_tree.m_root.m_children.num, 3) << "the yard, the cellar and limbo";
    const CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ASSERT_NE(l_pOwn, nullptr);
    const uint32_t l_oidYard = l_pOwn->m_oidArea;
    CGuiTreeNode* l_pCreatures = l_pChooser->FindCategory(l_oidYard, CPanelDMChooser::kKindCreature);
    ASSERT_NE(l_pCreatures, nullptr) << "the game master's area is listed";

    // Opening the yard's creatures asks the server, whose list fills the category.
    l_pChooser->m_tree.ExpandNode(l_pCreatures);
    l_pChooser->OnItemOpened(l_pCreatures);
    ASSERT_TRUE(Play([&] {
        l_pCreatures = l_pChooser->FindCategory(l_oidYard, CPanelDMChooser::kKindCreature);
        const std::vector<std::string> l_texts = ChildTexts(l_pCreatures);
        return AnyContains(l_texts, "Watchman") && AnyContains(l_texts, "Grub") && AnyContains(l_texts, "Old Tam");
    })) << "the yard's creatures were not listed";
    EXPECT_FALSE(AnyContains(ChildTexts(l_pCreatures), "Rat"));

    // The creator offers the module's own creatures; a rat goes down beside the game master.
    l_pGui->ToggleDmCreator();
    CPanelDMCreator* l_pCreator = l_pGui->m_pDMCreator.get();
    ASSERT_NE(l_pCreator, nullptr);
    const CPaletteNode& r_custom = l_pCreator->m_palettes.m_aRoots[CQDDMPaletteSet::kCreaturesCustom];
    const CPaletteNode* l_pRat = nullptr;
    for (uint32_t i = 0; i < r_custom.m_nChildren; ++i) {
        if (r_custom.m_pChildren[i] != nullptr &&
            std::string(r_custom.m_pChildren[i]->m_cBlueprint.GetResRefStr().CStr()) == "demo_rat") {
            l_pRat = r_custom.m_pChildren[i];
        }
    }
    ASSERT_NE(l_pRat, nullptr) << "the custom creature palette has no demo_rat";
    l_pCreator->EnterPlacement(l_pRat->m_nObjectKind, l_pRat->m_cBlueprint);
    const Vector l_vSpot{l_pOwn->GetPosition().x + 1.0f, l_pOwn->GetPosition().y, l_pOwn->GetPosition().z};
    ASSERT_EQ(l_pCreator->m_picker.ChooseTarget(2, kInvalidId, l_vSpot), 1);
    EXPECT_FALSE(l_pChooser->FindCategory(l_oidYard, CPanelDMChooser::kKindCreature)->m_sSuffix.IsEmpty())
        << "the yard's creatures are pending";
    // The chooser's walk asks again by itself and lists the rat.
    EXPECT_TRUE(Play([&] {
        return AnyContains(ChildTexts(l_pChooser->FindCategory(l_oidYard, CPanelDMChooser::kKindCreature)), "Rat");
    })) << "the placed rat was not listed";
}

}  // namespace
}  // namespace qdv::test::client_e2e
