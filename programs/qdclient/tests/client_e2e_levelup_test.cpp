// A level-up end to end: a first-level fighter with the experience of the second level plays on a
// real qdhost; the player asks for the level-up, the server names the classes allowed, and the
// client walks its real screens (class, skills, feats, each recommending what the package says)
// to the summary, whose OK (pressed twice) sends the one request that the server's validation
// takes. The player waits a moment before asking, so that the server's updates of the creature
// have come and the request must be the difference the level-up itself made. Once the server took
// the level, the player's statistics and sheet show the second fighter level.
#include "client_e2e_levelup.h"

#include <gtest/gtest.h>

#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargensteps.h"
#include "clientchargen/sheetcharacter.h"
#include "clientchargen/panellevelup.h"
#include "clientfrontend/qdfrontend.h"
#include "clientgui/panelcharactersheet.h"
#include "clienthud/qdguiingame.h"
#include "clienthud/qdlevelup.h"
#include "testsupport/characterfilewriter.h"

namespace qdv::test::client_e2e {
namespace {

constexpr const char* kName = "Levelsy";
constexpr uint8_t kFighter = 4;

class ClientLevelUpEndToEnd : public LevelUpEndToEnd {
protected:
    // A human fighter of the first level with the second level's experience, the fighter's package.
    static std::vector<uint8_t> CharacterFile()
    {
        CharacterFileContent l_content;
        l_content.firstName = {{0, kName}};
        l_content.lastName = {{0, "Tester"}};
        l_content.race = 6;
        l_content.gender = 0;
        l_content.startingPackage = 4;
        CharacterClass l_fighter;
        l_fighter.classId = kFighter;
        l_fighter.level = 1;
        l_content.classes = std::vector<CharacterClass>{l_fighter};
        l_content.abilities = std::array<uint8_t, 6>{16, 14, 14, 10, 10, 10};
        l_content.hitPoints = 10;
        l_content.currentHitPoints = 10;
        l_content.maxHitPoints = 10;
        l_content.experience = 1000;
        l_content.feats = std::vector<uint16_t>{};
        return CharacterFileWriterBytes(l_content);
    }

    void Join()
    {
        const std::vector<uint8_t> l_character = CharacterFile();
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/levelsy.bic", std::string(l_character.begin(), l_character.end())));
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        l_pTarget->SetPassword(CTavString(kPassword));
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the join stopped in state " << l_pFrontEnd->GetJoinState() << "; received " << ReceivedKeys();
        ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; })) << "no player creature";
    }
};

TEST_F(ClientLevelUpEndToEnd, AFighterWalksTheScreensAndTheServerTakesTheLevel)
{
    StartServer();
    StartClient();
    Join();
    ASSERT_NO_FATAL_FAILURE(ChooseClassSkillsAndFeats(kFighter));
    ASSERT_NO_FATAL_FAILURE(ConfirmTheSummaryTwice());

    // The server's next updates carry the class lists again: the player's statistics show the
    // second fighter level, and so does the sheet the player opens, once the server's sheet came.
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ASSERT_NE(l_pOwn, nullptr);
    const CQDCCreatureStats& r_stats = *l_pOwn->GetStats();
    EXPECT_TRUE(Play([&] { return r_stats.GetClassLevel(0) == 2; }))
        << "the player's statistics kept fighter level " << int(r_stats.GetClassLevel(0)) << "; received "
        << ReceivedKeys();
    EXPECT_EQ(r_stats.m_nNumClasses, 1);
    EXPECT_EQ(r_stats.GetClass(0), kFighter);
    CQDGuiInGame* l_pGui = App().GetGuiInGame();
    ASSERT_NE(l_pGui, nullptr);
    l_pGui->ShowCharacterSheet(l_pOwn->m_idSelf);
    ASSERT_TRUE(Message().SendCharacterSheetMessage(0, l_pOwn->m_idSelf));
    ASSERT_NE(l_pGui->m_pCharacterSheet, nullptr);
    const auto l_sheetText = [&] {
        CPanelSheetCharacter* l_pPage = l_pGui->m_pCharacterSheet->GetCharacterPage();
        return l_pPage != nullptr ? std::string(l_pPage->GetLabelText(CPanelSheetCharacter::kRaceAlignClass).CStr())
                                  : std::string();
    };
    const std::string l_sClasses = r_stats.GetClassListText('\n').CStr();
    EXPECT_NE(l_sClasses.find("(2)"), std::string::npos) << l_sClasses;
    EXPECT_TRUE(Play([&] { return l_sheetText().find(l_sClasses) != std::string::npos; }))
        << "the sheet shows \"" << l_sheetText() << "\", not \"" << l_sClasses << "\"";
}

}  // namespace
}  // namespace qdv::test::client_e2e
