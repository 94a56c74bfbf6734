// The control window offscreen: its size and title, the commands of its buttons against a
// recording server, and a loopback player removed and banned from the window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "fakehostserver.h"
#include "hostserverfixture.h"
#include "hostshell/controlwindow.h"

namespace qdv::test {
namespace {

std::unique_ptr<QApplication> s_pApplication;

// The application goes before the program's statics do: Qt's own are gone by then.
class QtEnvironment : public ::testing::Environment {
public:
    void TearDown() override { s_pApplication.reset(); }
};
::testing::Environment* const s_pQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QApplication& OffscreenApplication()
{
    static int s_nCount = 1;
    static char s_aName[] = "hostshell_tests";
    static char* s_aArguments[] = {s_aName, nullptr};
    if (!s_pApplication) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        s_pApplication = std::make_unique<QApplication>(s_nCount, s_aArguments);
    }
    return *s_pApplication;
}

class ControlWindowTest : public ::testing::Test {
protected:
    ControlWindowTest() : m_panel(m_server, m_prompter)
    {
        OffscreenApplication();
        qdv::os::SetClock(&m_clock);
        m_panel.Create();
        m_pWindow = std::make_unique<CControlWindow>(m_panel);
    }
    ~ControlWindowTest() override
    {
        m_pWindow.reset();
        qdv::os::SetClock(nullptr);
        TavClearQuitRequest();
    }

    HostTestClock m_clock;
    FakeHostServer m_server;
    FakePrompter m_prompter;
    CHostPanel m_panel;
    std::unique_ptr<CControlWindow> m_pWindow;
};

TEST_F(ControlWindowTest, FixedWindowWhoseTitleCountsTheRunningTime)
{
    EXPECT_EQ(m_pWindow->size(), QSize(720, 440));
    EXPECT_EQ(m_pWindow->minimumSize(), m_pWindow->maximumSize());
    EXPECT_EQ(m_pWindow->windowTitle(), "QDHost");
    m_clock.microseconds += 2000000;
    m_pWindow->Tick();
    EXPECT_EQ(m_pWindow->windowTitle(), "QDHost - Keep - 0/8    0:00:02");
    EXPECT_EQ(m_pWindow->m_pShutDown->text(), "<67602>");
    EXPECT_EQ(m_pWindow->m_pServerName->text(), "Keep");
    EXPECT_EQ(m_pWindow->m_pPvp->count(), 3);
    EXPECT_EQ(m_pWindow->m_pPvp->currentText(), "<53184>");
    EXPECT_FALSE(m_pWindow->m_pSave->isEnabled());
    EXPECT_FALSE(m_pWindow->m_pStart->isEnabled());
    EXPECT_EQ(m_pWindow->m_pPlayerPassword->echoMode(), QLineEdit::Password);
}

TEST_F(ControlWindowTest, ShutDownWithPlayersAsksAndNoKeepsRunning)
{
    m_server.players = {{0, "Aria", "10.1.1.1"}};
    m_pWindow->Tick();
    m_prompter.answer = false;
    m_pWindow->m_pShutDown->click();
    EXPECT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_FALSE(TavIsQuitRequested());
    m_prompter.answer = true;
    m_pWindow->m_pShutDown->click();
    EXPECT_TRUE(TavIsQuitRequested());
}

TEST_F(ControlWindowTest, SaveOfNumberOneOrAnEmptyNameShowsTheRefusal)
{
    m_server.gameState = 2;
    m_pWindow->Tick();
    EXPECT_TRUE(m_pWindow->m_pSave->isEnabled());
    m_pWindow->m_pSaveName->setText("Night");
    m_pWindow->m_pSaveNumber->setText("1");
    m_pWindow->m_pSave->click();
    EXPECT_EQ(m_pWindow->m_pStatus->text(), "<53065>: <40149>");
    m_pWindow->m_pSaveName->setText("");
    m_pWindow->m_pSaveNumber->setText("4");
    m_pWindow->m_pSave->click();
    EXPECT_EQ(m_pWindow->m_pStatus->text(), "<53065>: <40149>");
    EXPECT_TRUE(m_server.Calls("SaveGame").empty());
    m_pWindow->Tick();
    EXPECT_EQ(m_pWindow->m_pStatus->text(), "<53065>: <40149>");
}

TEST_F(ControlWindowTest, PlayerButtonsActOnTheSelectedEntryOnly)
{
    m_server.players = {{0, "Aria", "10.1.1.1"}, {3, "0", "10.1.1.3"}};
    m_pWindow->Tick();
    ASSERT_EQ(m_pWindow->m_pPlayers->count(), 2);
    m_pWindow->m_pRemove->click();
    EXPECT_TRUE(m_server.Calls("Disconnect").empty());
    m_pWindow->m_pPlayers->setCurrentRow(1);
    m_pWindow->m_pRemove->click();
    m_pWindow->m_pBanName->click();
    m_pWindow->m_pBanAddress->click();
    EXPECT_EQ(m_server.Calls("Disconnect"), std::vector<std::string>{"Disconnect 3 63227"});
    EXPECT_EQ(m_server.Calls("Ban"), (std::vector<std::string>{"BanName 0", "BanAddress 10.1.1.3"}));
}

TEST_F(ControlWindowTest, FieldsCommitAndChecksToggle)
{
    m_pWindow->Tick();
    m_pWindow->m_pServerName->setText("Night Keep");
    m_pWindow->CommitField(m_pWindow->m_pServerName);
    EXPECT_EQ(m_server.sessionName, "Night Keep");
    m_pWindow->m_pAdminPassword->setText("root");
    m_pWindow->FieldKey(m_pWindow->m_pAdminPassword, true);
    EXPECT_EQ(m_server.adminPassword, "root");
    m_server.players = {{0, "Aria", "10.1.1.1"}};
    m_pWindow->m_pMessage->setText("Hi");
    m_pWindow->FieldKey(m_pWindow->m_pMessage, true);
    EXPECT_EQ(m_server.Calls("Message"), std::vector<std::string>{"Message 0 Hi"});
    EXPECT_TRUE(m_pWindow->m_pMessage->text().isEmpty());

    const int32_t l_bPausing = m_server.options.m_bPauseAndPlay;
    m_pWindow->m_pPlayerPausing->click();
    EXPECT_NE(m_server.options.m_bPauseAndPlay, l_bPausing);
    EXPECT_EQ(m_pWindow->m_pPlayerPausing->isChecked(), m_server.options.m_bPauseAndPlay != 0);
}

// Captions, lists and typed fields in the code page of the talk table's language.
struct CaptionCase {
    const char* name;
    int32_t language;
    std::string bytes;
    const char* shown;
};

void PrintTo(const CaptionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class ControlWindowCaptionTest : public ControlWindowTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(ControlWindowCaptionTest, CaptionsReadInTheTalkTablesCodePage)
{
    const CaptionCase& r_case = GetParam();
    m_server.language = r_case.language;
    m_server.texts = {{host_text::kShutDown, r_case.bytes}, {host_text::kSendMessage, "Send"}};
    m_server.modules = {"Keep"};
    m_pWindow->Tick();
    EXPECT_EQ(m_pWindow->m_pShutDown->text(), QString::fromUtf8(r_case.shown));
    EXPECT_EQ(m_pWindow->m_pSend->text(), "Send");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ControlWindowCaptionTest,
    ::testing::Values(CaptionCase{"WesternEllipsis", 0, "Stop\x85", "Stop…"},
                      CaptionCase{"WesternEuro", 0, "\x80", "€"}, CaptionCase{"Korean", 128, "\xC7\xD1\xB1\xDB", "한글"},
                      CaptionCase{"CutDoubleByteCharacter", 131, "\x93\xFA\x96", "日\xEF\xBF\xBD"}),
    [](const ::testing::TestParamInfo<CaptionCase>& a_info) { return std::string(a_info.param.name); });

// Typing into a field as the keyboard does.
void Type(QLineEdit* a_pField, const QString& a_sText)
{
    for (const QChar l_c : a_sText) {
        QKeyEvent l_press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(l_c));
        QApplication::sendEvent(a_pField, &l_press);
    }
}

TEST_F(ControlWindowTest, TypedCharactersTheCodePageCannotHoldAreDroppedAtOnce)
{
    m_server.players = {{0, "Aria", "10.1.1.1"}};
    m_pWindow->Tick();
    Type(m_pWindow->m_pMessage, QString::fromUtf8("€5中!"));
    EXPECT_EQ(m_pWindow->m_pMessage->text(), QString::fromUtf8("€5!"));
    m_pWindow->m_pSend->click();
    EXPECT_EQ(m_server.Calls("Message"), std::vector<std::string>{"Message 0 \x80" "5!"});

    Type(m_pWindow->m_pServerName, QString::fromUtf8("é"));
    m_pWindow->CommitField(m_pWindow->m_pServerName);
    EXPECT_EQ(m_server.sessionName, "Keep\xE9");
}

TEST_F(ControlWindowTest, AFieldsLimitCountsTheBytesADoubleByteCharacterTakes)
{
    m_server.language = 128;
    m_server.sessionName.clear();
    m_pWindow->Tick();
    // The server name holds 25 bytes: twelve Korean characters, not a thirteenth half of one.
    Type(m_pWindow->m_pServerName, QString::fromUtf8("한글한글한글한글한글한글한"));
    EXPECT_EQ(m_pWindow->m_pServerName->text(), QString::fromUtf8("한글한글한글한글한글한글"));
    Type(m_pWindow->m_pServerName, "x");
    EXPECT_EQ(m_pWindow->m_pServerName->text().size(), 13);
    m_pWindow->CommitField(m_pWindow->m_pServerName);
    EXPECT_EQ(m_server.sessionName.size(), 25u);
}

TEST_F(ControlWindowTest, PlayerEntriesShowInTheCodePageAndActOnTheServersBytes)
{
    // The second name holds a byte the western code page leaves undefined.
    m_server.players = {{0, "Zo\xEB", "10.1.1.1"}, {4, "A\x81", "10.1.1.4"}};
    m_pWindow->Tick();
    ASSERT_EQ(m_pWindow->m_pPlayers->count(), 2);
    EXPECT_EQ(m_pWindow->m_pPlayers->item(0)->text(), QString::fromUtf8("Zoë"));
    EXPECT_EQ(m_pWindow->m_pPlayers->item(1)->text(), QString::fromUtf8("A\xEF\xBF\xBD"));
    m_pWindow->m_pPlayers->setCurrentRow(1);
    m_pWindow->m_pRemove->click();
    m_pWindow->m_pPlayers->setCurrentRow(0);
    m_pWindow->m_pBanName->click();
    EXPECT_EQ(m_server.Calls("Disconnect"), std::vector<std::string>{"Disconnect 4 63227"});
    EXPECT_EQ(m_server.Calls("BanName"), std::vector<std::string>{"BanName Zo\xEB"});
}

TEST_F(ControlWindowTest, TitleCountsHoursPastTheTickWrap)
{
    m_clock.microseconds = (uint64_t{0xFFFFFFFF} - 1000) * 1000;
    m_panel.Create();
    // Fifty days and a bit, one tick a day.
    for (int i = 0; i < 50; ++i) {
        m_clock.microseconds += uint64_t{86400000} * 1000;
        m_pWindow->Tick();
    }
    m_clock.microseconds += uint64_t{3723000} * 1000;
    m_pWindow->Tick();
    EXPECT_TRUE(m_pWindow->windowTitle().endsWith("    1201:02:03")) << m_pWindow->windowTitle().toStdString();
}

// The real server: a loopback player appears in the window, is banned and removed from it.
class ControlWindowServerTest : public HostServerTest {};

TEST_F(ControlWindowServerTest, LoopbackPlayerIsRemovedAndBannedFromTheWindow)
{
    OffscreenApplication();
    StartServer("[Server Options]\nGame Port=0\nMax Players=8\nServer Name=Night Keep\n");
    FakePrompter l_prompter;
    CHostPanel l_panel(m_facade, l_prompter);
    l_panel.Create();
    CControlWindow l_window(l_panel);
    Join("Tester");
    m_clock.microseconds += 2000000;
    l_window.Tick();
    EXPECT_EQ(l_window.windowTitle().left(26), "QDHost - Night Keep - 1/8 ");
    ASSERT_EQ(l_window.m_pPlayers->count(), 1);
    EXPECT_EQ(l_window.m_pPlayers->item(0)->text(), "Tester");

    l_window.m_pPlayers->setCurrentRow(0);
    l_window.m_pBanName->click();
    l_window.m_pBanAddress->click();
    CServerTavAppInternal& r_server = *m_pManager->GetServerApp()->GetInternal();
    EXPECT_TRUE(r_server.IsPlayerNameBanned("Tester"));
    EXPECT_TRUE(r_server.IsAddressBanned(m_facade.GetPlayerAddress(0)));
    EXPECT_FALSE(m_facade.GetPlayerAddress(0).IsEmpty());

    l_window.m_pRemove->click();
    EXPECT_TRUE(ClientDropped());
    l_window.Tick();
    EXPECT_EQ(l_window.m_pPlayers->count(), 0);

    // With nobody connected, shut-down asks nothing.
    l_window.m_pShutDown->click();
    EXPECT_TRUE(l_prompter.asked.empty());
    EXPECT_TRUE(TavIsQuitRequested());
}

// A player whose name holds a western letter shows it, is removed by its entry, and hears the
// window's message in the bytes of the code page.
TEST_F(ControlWindowServerTest, LoopbackPlayerOfAWesternNameHearsTheTypedEuro)
{
    OffscreenApplication();
    StartServer("[Server Options]\nGame Port=0\nMax Players=8\nServer Name=Night Keep\n");
    FakePrompter l_prompter;
    CHostPanel l_panel(m_facade, l_prompter);
    l_panel.Create();
    CControlWindow l_window(l_panel);
    Join("Zo\xEB");
    l_window.Tick();
    ASSERT_EQ(l_window.m_pPlayers->count(), 1);
    EXPECT_EQ(l_window.m_pPlayers->item(0)->text(), QString::fromUtf8("Zoë"));

    Type(l_window.m_pMessage, QString::fromUtf8("€5"));
    l_window.m_pSend->click();
    for (int i = 0; i < 200 && m_clientApp.ServerChatLines().empty(); ++i) {
        Frame();
    }
    EXPECT_EQ(m_clientApp.ServerChatLines(), std::vector<std::string>{"\x80" "5"});

    l_window.m_pPlayers->setCurrentRow(0);
    l_window.m_pRemove->click();
    EXPECT_TRUE(ClientDropped());
}

}  // namespace
}  // namespace qdv::test
