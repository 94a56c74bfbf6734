// The character version choice: the server's column shows at most three classes, the player's
// column comes from the selection panel's character, OK sends the ticked column (2/11) and Cancel
// sends nothing and gives the selection panel back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clientfrontend/panelcharversion.h"
#include "clientfrontend/panelplaymodule.h"
#include "playmodulefixture.h"

namespace frontend_test {
namespace {

class CharVersionTest : public PlayModuleTest {
protected:
    void SetUp() override
    {
        PlayModuleTest::SetUp();
        std::filesystem::remove(m_install.Path("localvault/demo_hero.bic"));
        WriteCharacter("localvault", "hero", "Ann");
        StartWithRecorder();
        m_pSelection = &OpenPanel();
        m_pSelection->HideWithSheet();
        m_pVersion = new CPanelCharVersion();
        m_pVersion->OpenOnTop();
        const int32_t l_aClasses[4] = {4, 0, 10, 1};
        const uint8_t l_aLevels[4] = {3, 2, 1, 1};
        m_pVersion->FillServerColumn(4, l_aClasses, l_aLevels, 1500);
    }
    void TearDown() override
    {
        if (Driver().FindPanel("PRE_CHAR_VERSION") != nullptr) {
            delete m_pVersion;
        }
        PlayModuleTest::TearDown();
    }

    CPanelPlayModule* m_pSelection = nullptr;
    CPanelCharVersion* m_pVersion = nullptr;
};

TEST_F(CharVersionTest, FourServerClassesShowThreeLinesAndThePlayersColumnComesFromTheFile)
{
    EXPECT_STREQ(m_pVersion->m_asColumn1[0].CStr(), "Fighter (3)");
    EXPECT_STREQ(m_pVersion->m_asColumn1[1].CStr(), "Barbarian (2)");
    EXPECT_STREQ(m_pVersion->m_asColumn1[2].CStr(), "Wizard (1)");
    const std::string l_sExperience = m_pVersion->m_asColumn1[3].CStr();
    EXPECT_EQ(l_sExperience.substr(l_sExperience.size() - 6), ": 1500");
    EXPECT_STREQ(m_pVersion->m_sName.CStr(), "Ann Tester");
    EXPECT_STREQ(m_pVersion->m_asColumn2[0].CStr(), "Fighter (1)");
    EXPECT_TRUE(m_pVersion->m_asColumn2[1].IsEmpty());
    EXPECT_EQ(m_pVersion->m_choices.m_nSelected, 0) << "the server's version is ticked at the start";
}

TEST_F(CharVersionTest, ThePanelIsTheOneCurrentUntilAnyCloseDeletesIt)
{
    EXPECT_EQ(CPanelCharVersion::Current(), m_pVersion);
    // The GUI's cancel of every popup, a new game state, closes it without its buttons.
    m_pVersion->CloseOnTop(0);
    EXPECT_EQ(CPanelCharVersion::Current(), nullptr);
    EXPECT_EQ(Driver().FindPanel("PRE_CHAR_VERSION"), nullptr);
}

TEST_F(CharVersionTest, TheSecondBoxSendsZero)
{
    m_pVersion->m_choices.Select(1);
    ASSERT_TRUE(Driver().Press("PRE_CHAR_VERSION", "OkButton"));
    const std::vector<qdv::test::RecordedMessage> l_sent = Recorder().Sent(2, 11);
    ASSERT_EQ(l_sent.size(), 1u);
    qdv::test::RecordedMessageReader l_reader(l_sent[0]);
    EXPECT_EQ(l_reader.ReadBool(), 0);
    EXPECT_EQ(Driver().FindPanel("PRE_CHAR_VERSION"), nullptr) << "closed and deleted";
}

TEST_F(CharVersionTest, CancelSendsNothingAndShowsTheSelectionAgain)
{
    ASSERT_TRUE(Driver().Press("PRE_CHAR_VERSION", "CancelButton"));
    EXPECT_EQ(Recorder().Count(2, 11), 0u);
    EXPECT_EQ(Driver().FindPanel("PRE_CHAR_VERSION"), nullptr);
    EXPECT_EQ(m_pSelection->m_nOpenState & CPanel::kHidden, 0u);
}

}  // namespace
}  // namespace frontend_test
