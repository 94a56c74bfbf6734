// Typed chat lines: which message each sends (whole bytes as the server reads them), which shows
// feedback 106 and which runs on the local console.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "chatfixture.h"
#include "clientpanels/panelchat.h"
#include "guitoolkit/guiman.h"
#include "lumarin/consolefunc.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"

namespace chat_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Bytes go out lowest first, so 0x80000011 becomes 11 00 00 80. The message builders below use
// this for lengths, text sizes and ids alike.
void AppendWord(Bytes& r_bytes, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
    }
}

// A chat message of one text (talk 1, shout 2, whisper 3, party 6, game-master channel 14).
Bytes TextMessage(uint8_t a_nMinor, const std::string& a_sText)
{
    Bytes l_bytes{'p', 9, a_nMinor};
    // The length counts the three header bytes, the length word itself, the text size word and the
    // text, but not the closing byte. For "hello" that is 3 + 4 + 4 + 5 = 16, in a message of 17
    // bytes.
    AppendWord(l_bytes, static_cast<uint32_t>(3 + 4 + 4 + a_sText.size()));
    AppendWord(l_bytes, static_cast<uint32_t>(a_sText.size()));
    l_bytes.insert(l_bytes.end(), a_sText.begin(), a_sText.end());
    l_bytes.push_back(0x60);
    return l_bytes;
}

// A tell to a player id (the boolean false rides in the closing bit byte).
Bytes TellById(uint32_t a_nPlayerId, const std::string& a_sText)
{
    Bytes l_bytes{'p', 9, 4};
    // The player id adds another word before the text size, so "hi" gives 3 + 4 + 4 + 4 + 2 = 17.
    // The closing byte again lies outside the length.
    AppendWord(l_bytes, static_cast<uint32_t>(3 + 4 + 4 + 4 + a_sText.size()));
    AppendWord(l_bytes, a_nPlayerId);
    AppendWord(l_bytes, static_cast<uint32_t>(a_sText.size()));
    l_bytes.insert(l_bytes.end(), a_sText.begin(), a_sText.end());
    // The closing byte differs from the 0x60 of the other builders because this message carries a
    // boolean in it.
    l_bytes.push_back(0x80);
    return l_bytes;
}

// A party command has no text, so its length is fixed: 3 + 4 + 4 = 11, without the closing byte.
// Minor 9 is the invitation and 11 the acceptance; the latter carries 0x7F000000 where an
// invitation carries the creature.
Bytes PartyCommand(uint8_t a_nMinor, uint32_t a_oidObject)
{
    Bytes l_bytes{'p', 14, a_nMinor};
    AppendWord(l_bytes, 11);
    AppendWord(l_bytes, a_oidObject);
    l_bytes.push_back(0x60);
    return l_bytes;
}

constexpr uint32_t kBob = 7;
constexpr uint32_t kBobsCreature = 0x80000011u;
constexpr uint32_t kSirBob = 9;
// A player with this id is still in the list, but a tell to the name ends in feedback 106 as if
// nobody had it.
constexpr uint32_t kGone = 0xFFFFFFFFu;

// One row of the table below. m_aSent is the complete list of messages in their order, so an empty
// list demands that nothing goes out. The feedback flag is last and defaults to false, which lets
// most rows leave it out. m_nMode decides the channel only where the line itself does not name
// one.
struct TypedLine {
    const char* m_pName;
    const char* m_pLine;
    int32_t m_nMode;
    std::vector<Bytes> m_aSent;
    bool m_bFeedback106 = false;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of TypedLine.
// A failing row then prints its name and not its raw bytes.
void PrintTo(const TypedLine& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Each row runs against a built HUD with a server connection and the same three listed players.
// Without Connect nothing would go out, and the rows that expect a message would fail.
class ChatPromptLines : public ChatPanelsTest, public ::testing::WithParamInterface<TypedLine> {
public:
    void SetUp() override
    {
        ASSERT_EQ(Hud().Build(), 1);
        Connect();
        // Player name and character name differ in every entry, so a lookup in the wrong one of
        // the two finds nobody.
        ListPlayer(kBob, kBobsCreature, "bobsplayer", "Bob");
        ListPlayer(kSirBob, 0x80000012u, "Sir Player", "Sir Bob");
        ListPlayer(kGone, 0x80000013u, "gone", "Ghost");
    }
};

TEST_P(ChatPromptLines, SendTheirMessageOrShowFeedback)
{
    const TypedLine& r_case = GetParam();
    // ProcessLine is static and takes the mode as an argument, so the rows need neither the
    // prompt's edit line nor its stored mode.
    CPanelChatPrompt::ProcessLine(CTavString(r_case.m_pLine), r_case.m_nMode);
    std::vector<Bytes> l_aSent;
    for (const qdv::test::RecordedMessage& r_message : m_pMessage->m_aSent) {
        l_aSent.push_back(r_message.m_aBytes);
    }
    EXPECT_EQ(l_aSent, r_case.m_aSent);
    const std::vector<uint16_t>& r_feedback = In().m_aFeedbackShown;
    // Only the last feedback is looked at, and an empty list counts as no 106.
    const bool l_b106 = !r_feedback.empty() && r_feedback.back() == 106;
    EXPECT_EQ(l_b106, r_case.m_bFeedback106);
}

constexpr int32_t kTalk = CPanelChatPrompt::kModeTalk;

// Slash words ignore case, as /TELL and /S show, but names are compared exactly. A tell can end in
// four ways. A line without a blank after the name or without the closing quote does nothing. A
// name not found gives feedback 106. "/t Bob " finds Bob but has no text, so nothing is sent and
// no feedback appears. Otherwise the text goes to the player's id. A channel word such as /talk
// overrides the mode, which is why those two rows start from shout. An unknown word is no command,
// and the whole line goes out on the mode's channel.
INSTANTIATE_TEST_SUITE_P(
    Prompt, ChatPromptLines,
    ::testing::Values(
        TypedLine{"PlainTextOnTheModesChannel", "hello", kTalk, {TextMessage(1, "hello")}},
        TypedLine{"ModeZeroShouts", "hello", CPanelChatPrompt::kModeShout, {TextMessage(2, "hello")}},
        TypedLine{"ModeOneWhispers", "hello", CPanelChatPrompt::kModeWhisper, {TextMessage(3, "hello")}},
        TypedLine{"ModeThreeIsParty", "hello", CPanelChatPrompt::kModeParty, {TextMessage(6, "hello")}},
        TypedLine{"ModeFourIsTheGameMasters", "hello", CPanelChatPrompt::kModeGameMaster, {TextMessage(14, "hello")}},
        TypedLine{"AnUnknownModeShouts", "hello", 9, {TextMessage(2, "hello")}},
        TypedLine{"EmptyLineSendsNothing", "", kTalk, {}},
        TypedLine{"UpperCaseTellFindsBob", "/TELL Bob hi", kTalk, {TellById(kBob, "hi")}},
        TypedLine{"TheNameCompareIsExact", "/tell bob hi", kTalk, {}, true},
        TypedLine{"AQuotedNameMayHoldBlanks", "/t \"Sir Bob\" hi", kTalk, {TellById(kSirBob, "hi")}},
        TypedLine{"AQuotedNameWithoutItsCloseDoesNothing", "/t \"Sir Bob hi", kTalk, {}},
        TypedLine{"ATellWithoutABlankAfterTheNameDoesNothing", "/t Bob", kTalk, {}},
        TypedLine{"ATellWithAnEmptyMessageFindsBobAndSendsNothing", "/t Bob ", kTalk, {}},
        TypedLine{"APlayerWithoutAnIdIsNotFound", "/t Ghost hi", kTalk, {}, true},
        TypedLine{"TellPlayerLooksUpThePlayersName", "/tp bobsplayer hi", kTalk, {TellById(kBob, "hi")}},
        TypedLine{"TellPlayerDoesNotTakeTheCharactersName", "/tellplayer Bob hi", kTalk, {}, true},
        TypedLine{"InviteWithoutAnArgumentDoesNothing", "/invite", kTalk, {}},
        TypedLine{"InviteOfNobodyShowsFeedback", "/invite Nobody", kTalk, {}, true},
        TypedLine{"InviteSendsTheCreature", "/invite Bob", kTalk, {PartyCommand(9, kBobsCreature)}},
        TypedLine{"AcceptSendsNoObject", "/accept", kTalk, {PartyCommand(11, 0x7F000000u)}},
        TypedLine{"PartySlash", "/p to all", kTalk, {TextMessage(6, "to all")}},
        TypedLine{"ShoutSlash", "/S loud", kTalk, {TextMessage(2, "loud")}},
        TypedLine{"WhisperSlash", "/w soft", kTalk, {TextMessage(3, "soft")}},
        TypedLine{"GameMasterSlash", "/dm help", kTalk, {TextMessage(14, "help")}},
        TypedLine{"TalkSlash", "/talk words", CPanelChatPrompt::kModeShout, {TextMessage(1, "words")}},
        TypedLine{"TkSlash", "/tk words", CPanelChatPrompt::kModeShout, {TextMessage(1, "words")}},
        TypedLine{"AnUnknownWordGoesWholeOnTheMode", "/x text", CPanelChatPrompt::kModeParty,
                  {TextMessage(6, "/x text")}},
        TypedLine{"ASlashDWithoutRightsDoesNothing", "/d givexp 100", kTalk, {}}));

// "/o alone" has no blank after its first word, so there is no name to split off: the word becomes
// the text, the name stays empty, and the message is sent all the same.
TEST_F(ChatPanelsTest, ATellByNameIsSentAlsoWithAnEmptyName)
{
    ASSERT_EQ(Hud().Build(), 1);
    Connect();
    // A second recorder builds the expected messages with the same sending call. The test
    // therefore checks how a line is split into name and text, not the byte layout.
    qdv::test::RecordingClientMessage l_expected(&App());
    l_expected.SendChatTellByName(CTavString("Anyone"), CTavString("hi there"));
    l_expected.SendChatTellByName(CTavString("Sir Bob"), CTavString("hi"));
    l_expected.SendChatTellByName(CTavString(), CTavString("alone"));
    for (const char* l_pLine : {"/o Anyone hi there", "/o \"Sir Bob\" hi", "/o alone"}) {
        CPanelChatPrompt::ProcessLine(CTavString(l_pLine), kTalk);
    }
    // The count is asserted first because the loop indexes three recorded messages.
    ASSERT_EQ(m_pMessage->m_aSent.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_pMessage->m_aSent[i].m_aBytes, l_expected.m_aSent[i].m_aBytes) << i;
    }
}

// Connect is left out on purpose: a ## line is handled before a server is needed, while plain text
// and a tell are dropped without one.
TEST_F(ChatPanelsTest, ConsoleLinesRunWithoutAServerAndShowOnlyInTheCombinedWindow)
{
    ASSERT_EQ(Hud().Build(), 1);
    int l_nValue = 0;
    // The console writes through this pointer. The integer is declared before the variable, so it
    // is also destroyed after it.
    ConsoleFunc l_variable("chattestvalue", &l_nValue);
    CPanelChatPrompt::ProcessLine(CTavString("##chattestvalue 5"), kTalk);
    EXPECT_EQ(l_nValue, 5);
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].rfind("**Console**: ", 0), 0u) << History()[0];
    // The output enters the history as a console line. The combined main window shows it, the
    // right window does not.
    EXPECT_EQ(Hud().GetChatLines()[0]->m_nKind, CPanelChat::kTypeConsole);
    EXPECT_EQ(Hud().m_pMainChat->GetMessageCount(), 1u);
    EXPECT_EQ(Hud().m_pRightChat->GetMessageCount(), 0u);

    // Without a server nothing else runs or goes out.
    CPanelChatPrompt::ProcessLine(CTavString("hello"), kTalk);
    CPanelChatPrompt::ProcessLine(CTavString("/tell Bob hi"), kTalk);
    EXPECT_EQ(History().size(), 1u);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(ChatPanelsTest, AGameMastersSlashDRunsTheConsoleAndSendsNothing)
{
    ASSERT_EQ(Hud().Build(), 1);
    Connect();
    // This switch is what lets /d reach the console; the table row with /d and no rights runs
    // nothing and sends nothing.
    App().SetCheatsEnabled(1);
    int l_nValue = 0;
    ConsoleFunc l_variable("chattestvalue", &l_nValue);
    CPanelChatPrompt::ProcessLine(CTavString("/d chattestvalue 3"), kTalk);
    EXPECT_EQ(l_nValue, 3);
    EXPECT_EQ(History().size(), 1u);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// SendLine does not look for commands as ProcessLine does. Both texts would act as commands if
// typed, yet each goes out whole as talk.
TEST_F(ChatPanelsTest, AQuickBarTextIsSaidAndNeverRunAsACommand)
{
    ASSERT_EQ(Hud().Build(), 1);
    Connect();
    int l_nValue = 0;
    ConsoleFunc l_variable("chattestvalue", &l_nValue);
    for (const char* l_pText : {"##chattestvalue 5", "/tell Bob hi"}) {
        CPanelChatPrompt::SendLine(CTavString(l_pText), kTalk);
    }
    EXPECT_EQ(l_nValue, 0) << "the console never ran";
    ASSERT_EQ(m_pMessage->m_aSent.size(), 2u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_aBytes, TextMessage(1, "##chattestvalue 5"));
    EXPECT_EQ(m_pMessage->m_aSent[1].m_aBytes, TextMessage(1, "/tell Bob hi"));
    EXPECT_TRUE(History().empty());
}

TEST_F(ChatPanelsTest, EnterCutsTheLineAtItsFirstBreakAndEmptiesThePrompt)
{
    ASSERT_EQ(Hud().Build(), 1);
    Connect();
    CPanelChatPrompt& r_prompt = *Hud().m_pChatPrompt;
    // Only the part before the first break is sent, so "second" is lost and does not become a
    // message of its own.
    r_prompt.m_editLine.SetText(CTavString("first\r\nsecond\n"));
    // OnEnter sends on the mode stored in the prompt, so the party choice shows up as minor 6 in
    // the message.
    r_prompt.OnModeSelected(CPanelChatPrompt::kModeParty);
    r_prompt.OnEnter();
    EXPECT_TRUE(r_prompt.GetText().IsEmpty());
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_aBytes, TextMessage(6, "first"));

    r_prompt.m_editLine.SetText(CTavString("typed"));
    // Escape empties the edit line. The Enter that follows finds no text, and the count stays at
    // the one message sent before.
    r_prompt.OnEditEscape();
    // -1 is what the list reports when it closes without a choice; it must not overwrite the
    // stored mode.
    r_prompt.OnModeSelected(-1);
    EXPECT_EQ(r_prompt.m_nMode, CPanelChatPrompt::kModeParty) << "no choice keeps the mode";
    r_prompt.OnEnter();
    EXPECT_TRUE(r_prompt.GetText().IsEmpty());
    EXPECT_EQ(m_pMessage->m_aSent.size(), 1u) << "Escape left nothing to send";
}

// The order of the setup matters: the table is written, the aliases are loaded so that HD0:
// resolves, the table is opened and made global, and only then is the prompt constructed, since
// its button and rows already have their texts afterwards.
TEST_F(ChatPanelsTest, KeysTypedIntoTheEditLineGoOutOnTheModeChosenFromTheList)
{
    ASSERT_TRUE(m_install.WriteFile(
        "modes.tlk", qdv::test::BuildNumberedTalkTable(66760, {{66754, "Talk"}, {66755, "Party"}})));
    m_pBase->LoadAliases("qdv.ini");
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:modes"), 1);
    g_pTlkTable = &l_talk;
    CPanelChatPrompt l_prompt;
    EXPECT_STREQ(l_prompt.m_modeList.m_openButton.m_text.GetAllText().CStr(), "Talk:");
    ASSERT_EQ(l_prompt.m_modeList.m_text.GetString()->GetLineCount(), 5);
    // Rows stand in the order of the mode values, so row 3 is kModeParty and a picked row number
    // can be used as the mode directly.
    EXPECT_STREQ(l_prompt.m_modeList.m_text.GetString()->GetLineText(3), "Party");
    EXPECT_EQ(l_prompt.m_modeList.m_nRowHeight, 14);

    // A row picked in the list: the mode and the button's caption.
    l_prompt.m_modeList.m_rowSelected(CPanelChatPrompt::kModeParty);
    EXPECT_EQ(l_prompt.m_nMode, CPanelChatPrompt::kModeParty);
    EXPECT_STREQ(l_prompt.m_modeList.m_openButton.m_text.GetAllText().CStr(), "Party:");

    Connect();
    l_prompt.SetText(CTavString());
    // SetText moves the focus to the edit line even when the text is empty.
    EXPECT_EQ(m_pGui->GetFocus(), &l_prompt.m_editLine);
    for (char l_c : std::string("hi all")) {
        // The cast through unsigned char keeps a character above 127 from turning negative where
        // char is signed.
        l_prompt.m_editLine.OnChar(static_cast<unsigned char>(l_c));
    }
    EXPECT_STREQ(l_prompt.GetText().CStr(), "hi all");
    // Enter typed as a key sends the line, empties it and also gives up the focus.
    l_prompt.m_editLine.OnChar(CGuiEditBox::kEnter);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_aBytes, TextMessage(6, "hi all"));
    EXPECT_TRUE(l_prompt.GetText().IsEmpty());
    EXPECT_EQ(m_pGui->GetFocus(), nullptr) << "Enter drops the focus";

    l_prompt.SetText(CTavString("half a thought"));
    l_prompt.m_editLine.OnChar(CGuiEditBox::kEscape);
    EXPECT_TRUE(l_prompt.GetText().IsEmpty());
    EXPECT_EQ(m_pGui->GetFocus(), nullptr);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 1u) << "Escape sends nothing";
    // The table is a local object, so the global pointer is cleared before it goes out of scope.
    g_pTlkTable = nullptr;
}

}  // namespace
}  // namespace chat_test
