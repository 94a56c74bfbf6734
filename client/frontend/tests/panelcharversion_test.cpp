// The character version choice: the server's column shows at most three classes, the player's
// column comes from the selection panel's character, OK sends the ticked column (2/11) and Cancel
// sends nothing and gives the selection panel back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clientfrontend/panelcharversion.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientprotocol/qdcmessage.h"
#include "net/qdmessage.h"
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
        // The panel standing now, which may be another than the one made here.
        delete CPanelCharVersion::Current();
        PlayModuleTest::TearDown();
    }

    // The server's version report (Login 2/10) of one class, read by the client's own reader.
    int Report(int32_t a_nClass, uint8_t a_nLevel, uint32_t a_nExperience)
    {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(16, -1);
        l_writer.WriteByte(1);
        l_writer.WriteInt(a_nClass);
        l_writer.WriteByte(a_nLevel);
        l_writer.WriteDword(a_nExperience);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) == 0 || l_nSize < 3) {
            return -1;
        }
        std::vector<uint8_t> l_message(l_pBytes, l_pBytes + l_nSize);
        l_message[0] = 'P';
        l_message[1] = 2;
        l_message[2] = 10;
        return m_pOwnMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    int32_t ListedVersionPanels()
    {
        int32_t l_nCount = 0;
        for (TavListPos l_pPos = Gui().m_panels.GetHeadPos(); l_pPos != nullptr; Gui().m_panels.GetNext(l_pPos)) {
            l_nCount += dynamic_cast<CPanelCharVersion*>(Gui().m_panels.GetAtPos(l_pPos)) != nullptr ? 1 : 0;
        }
        return l_nCount;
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

// A hostile server may repeat the report without end: each fills the one panel in full (the
// fixture's four classes first), and only a panel that went lets the next report open another.
TEST_F(CharVersionTest, RepeatedReportsRefillTheOnePanel)
{
    ASSERT_EQ(Report(10, 5, 2000), 1);
    ASSERT_EQ(Report(4, 7, 3000), 1);
    EXPECT_EQ(CPanelCharVersion::Current(), m_pVersion);
    EXPECT_EQ(ListedVersionPanels(), 1);
    EXPECT_STREQ(m_pVersion->m_asColumn1[0].CStr(), "Fighter (7)");
    EXPECT_TRUE(m_pVersion->m_asColumn1[1].IsEmpty()) << "the first report's classes do not stay";
    EXPECT_TRUE(m_pVersion->m_asColumn1[2].IsEmpty());
    const std::string l_sExperience = m_pVersion->m_asColumn1[3].CStr();
    EXPECT_EQ(l_sExperience.substr(l_sExperience.size() - 6), ": 3000");

    m_pVersion->CloseOnTop(0);
    ASSERT_EQ(Report(10, 5, 2000), 1);
    ASSERT_NE(CPanelCharVersion::Current(), nullptr);
    EXPECT_EQ(ListedVersionPanels(), 1);
    EXPECT_STREQ(CPanelCharVersion::Current()->m_asColumn1[0].CStr(), "Wizard (5)");
}

// The panel has no owner but the GUI: the client's shutdown while it stands must delete it.
TEST_F(CharVersionTest, TheClientsShutdownDeletesTheStandingPanel)
{
    Internal().m_pClientMessage = m_pOwnMessage;
    m_pDriver.reset();
    EXPECT_EQ(CPanelCharVersion::Current(), nullptr);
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
