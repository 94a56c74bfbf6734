// The chat prompt's line: a "##" console line, a slash command, or a line sent whole on the
// channel of the chat mode.
#include <cstring>
#include <string>
#include <string_view>

#include "client/qdcplayer.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "clientprotocol/qdcmessage.h"
#include "lumarin/consolefunc.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tlktable.h"

namespace panelchatprompt_line_cpp {

constexpr uint16_t kFeedbackNoSuchPlayer = 106;
constexpr uint32_t kStrRefGameMasterOutput = 6622;
constexpr int32_t kPartyInvite = 4;
constexpr int32_t kPartyAccept = 6;
constexpr uint32_t kNoObject = 0x7F000000u;
constexpr uint32_t kInvalidPlayer = 0xFFFFFFFFu;

// Compares without regard to ASCII case, but folds only the typed word, so a_pCommand must be
// written in lower case. "TELL" matches "tell"; "t" does not, because the lengths are compared
// first.
bool SameWord(std::string_view a_sWord, const char* a_pCommand)
{
    const size_t l_nLength = std::strlen(a_pCommand);
    if (a_sWord.size() != l_nLength) {
        return false;
    }
    for (size_t i = 0; i < l_nLength; ++i) {
        char l_c = a_sWord[i];
        if (l_c >= 'A' && l_c <= 'Z') {
            l_c = static_cast<char>(l_c - 'A' + 'a');
        }
        if (l_c != a_pCommand[i]) {
            return false;
        }
    }
    return true;
}

// A string_view need not end in a zero byte. The std::string copy supplies one before the
// characters are handed on as a C string.
CTavString Text(std::string_view a_sText)
{
    return CTavString(std::string(a_sText).c_str());
}

// The console's answer as a chat line only this client sees.
void AddConsoleLine(CQDClientApp* a_pApp, const CTavString& a_sLead, const char* a_pOutput)
{
    // Without an in-game GUI the answer is dropped; the console command itself has already run by
    // then.
    CQDGuiInGame* l_pGui = a_pApp != nullptr ? a_pApp->GetGuiInGame() : nullptr;
    if (l_pGui == nullptr) {
        return;
    }
    std::string l_sLine(a_sLead.CStr() != nullptr ? a_sLead.CStr() : "");
    l_sLine += a_pOutput != nullptr ? a_pOutput : "";
    l_pGui->AddChatMessage(CTavString(l_sLine.c_str()), CPanelChat::kTypeConsole, 0, 0, CResRef());
}

enum class NameLookup { kCharacterName, kPlayerName };

// Returns the first entry whose chosen name equals a_sName, or null. The pointer still belongs to
// m_aPlayerList, so use it at once and do not keep it across changes to the list.
CQDCPlayer* FindListed(CQDClientApp* a_pApp, const CTavString& a_sName, NameLookup a_lookup)
{
    if (a_pApp == nullptr || a_pApp->GetInternal() == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : a_pApp->GetInternal()->m_aPlayerList) {
        const CTavString& r_sName =
            a_lookup == NameLookup::kCharacterName ? r_pPlayer->m_sCharacterName : r_pPlayer->m_sPlayerName;
        if (r_sName == a_sName) {
            return r_pPlayer.get();
        }
    }
    return nullptr;
}

// Both views point into the argument that was split, so that text must outlive this struct.
// m_bSeparated stays false when no end of the name was found, and the views are then empty.
struct NameAndMessage {
    bool m_bSeparated = false;
    std::string_view m_sName;
    std::string_view m_sMessage;
};

// "Sir Bob" between double quotes may hold blanks; otherwise the name ends at the first blank.
NameAndMessage SplitNameAndMessage(std::string_view a_sArgument)
{
    NameAndMessage l_result;
    if (!a_sArgument.empty() && a_sArgument[0] == '"') {
        // For "Sir Bob" hello, with its quotes, the closing quote is at 8. The name is the 7
        // characters from 1, the blank at 9 is skipped and the message starts at 10. An unclosed
        // quote leaves the result unseparated.
        const size_t l_nClose = a_sArgument.find('"', 1);
        if (l_nClose == std::string_view::npos) {
            return l_result;
        }
        l_result.m_bSeparated = true;
        l_result.m_sName = a_sArgument.substr(1, l_nClose - 1);
        size_t l_nStart = l_nClose + 1;
        // Only one blank is taken as separator; further ones stay in the message. When nothing
        // follows the quote, l_nStart equals the size, for which substr returns an empty view
        // instead of throwing.
        if (l_nStart < a_sArgument.size() && a_sArgument[l_nStart] == ' ') {
            ++l_nStart;
        }
        l_result.m_sMessage = a_sArgument.substr(l_nStart);
        return l_result;
    }
    // Bob hi there splits at 3 into Bob and hi there. A lone word has no blank and counts as
    // unseparated, even if it is a player's name.
    const size_t l_nBlank = a_sArgument.find(' ');
    if (l_nBlank == std::string_view::npos) {
        return l_result;
    }
    l_result.m_bSeparated = true;
    l_result.m_sName = a_sArgument.substr(0, l_nBlank);
    l_result.m_sMessage = a_sArgument.substr(l_nBlank + 1);
    return l_result;
}

// Resolves the name in the local player list and sends by player id, unlike the "o" command, which
// passes the name itself on. a_pApp must not be null here; ProcessLine has made sure of that by
// reaching its message object.
void Tell(CQDClientApp* a_pApp, CQDCMessage* a_pMessage, std::string_view a_sArgument, NameLookup a_lookup)
{
    const NameAndMessage l_split = SplitNameAndMessage(a_sArgument);
    if (!l_split.m_bSeparated) {
        return;
    }
    const CQDCPlayer* l_pPlayer = FindListed(a_pApp, Text(l_split.m_sName), a_lookup);
    // An entry that carries kInvalidPlayer is treated like a missing one, so that id is not used
    // as an address.
    if (l_pPlayer == nullptr || l_pPlayer->m_nPlayerId == kInvalidPlayer) {
        a_pApp->AddFeedbackMessage(kFeedbackNoSuchPlayer);
        return;
    }
    // A known player with an empty message, as from "/t Bob " with a trailing blank, causes
    // neither a message nor feedback.
    if (!l_split.m_sMessage.empty()) {
        a_pMessage->SendChatTellById(l_pPlayer->m_nPlayerId, Text(l_split.m_sMessage));
    }
}

}  // namespace panelchatprompt_line_cpp

// Slash commands come here with just their argument, so a bare "/p" arrives as an empty text and
// is dropped by the first test.
void CPanelChatPrompt::SendLine(const CTavString& a_sText, int32_t a_nMode)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // Without a server the line goes nowhere.
    if (a_sText.IsEmpty() || l_pMessage == nullptr) {
        return;
    }
    switch (a_nMode) {
    case kModeWhisper:
        l_pMessage->SendChatWhisper(a_sText);
        break;
    case kModeTalk:
        l_pMessage->SendChatTalk(a_sText);
        break;
    case kModeParty:
        l_pMessage->SendChatParty(a_sText);
        break;
    case kModeGameMaster:
        l_pMessage->SendChatDM(a_sText);
        break;
    // Shout has no case of its own: kModeShout and any value not listed above are sent as a shout.
    default:
        l_pMessage->SendChatShout(a_sText);
        break;
    }
}

// The order of the tests matters: "##" lines are handled before the server check, and the slash
// test comes after it. Each slash command therefore may rely on l_pApp and l_pMessage being
// non-null.
void CPanelChatPrompt::ProcessLine(const CTavString& a_sText, int32_t a_nMode)
{
    using namespace panelchatprompt_line_cpp;
    if (a_sText.IsEmpty() || a_sText.CStr() == nullptr) {
        return;
    }
    // The views below point into this copy, so it has to live until the function returns.
    const std::string l_sLine(a_sText.CStr());
    const std::string_view l_sText(l_sLine);
    CQDClientApp* l_pApp = GetQDClientApp();
    // 1. A local console line runs also without a server.
    if (l_sText.size() >= 2 && l_sText[0] == '#' && l_sText[1] == '#') {
        // The offset 2 skips the two hash signs; a line of just "##" runs an empty command.
        const char* l_pOutput = RunConsoleCommand(l_sLine.c_str() + 2);
        AddConsoleLine(l_pApp, CTavString("**Console**: "), l_pOutput);
        return;
    }
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    // Index 0 exists because empty text was turned away at the top.
    if (l_sText[0] != '/') {
        SendLine(a_sText, a_nMode);
        return;
    }
    // In "/w hi there" the blank is at 2, so the word is the 1 character from 1 and the argument
    // starts at 3. "/accept" has no blank, and the word runs to the end of the line.
    const size_t l_nBlank = l_sText.find(' ');
    const std::string_view l_sWord = l_sText.substr(1, l_nBlank == std::string_view::npos ? std::string_view::npos
                                                                                         : l_nBlank - 1);
    // A command without a blank after its word has no argument.
    const std::string_view l_sArgument =
        l_nBlank == std::string_view::npos ? std::string_view() : l_sText.substr(l_nBlank + 1);
    const CTavString l_sArgumentText = Text(l_sArgument);
    if (SameWord(l_sWord, "d")) {
        // The command runs for a game master login or with cheats enabled. Otherwise the line is
        // swallowed without an answer and is not sent as chat.
        if (l_pMessage->IsGameMasterLogin() != 0 || l_pApp->AreCheatsEnabled() != 0) {
            const std::string l_sCommand(l_sArgument);
            const char* l_pOutput = RunConsoleCommand(l_sCommand.c_str());
            CTavString l_sLead;
            if (g_pTlkTable != nullptr) {
                CTlkFetchResult l_result;
                g_pTlkTable->Fetch(kStrRefGameMasterOutput, l_result, 1);
                l_sLead = l_result.m_sText;
            }
            AddConsoleLine(l_pApp, l_sLead, l_pOutput);
        }
    } else if (SameWord(l_sWord, "p")) {
        SendLine(l_sArgumentText, kModeParty);
    } else if (SameWord(l_sWord, "s")) {
        SendLine(l_sArgumentText, kModeShout);
    } else if (SameWord(l_sWord, "w")) {
        SendLine(l_sArgumentText, kModeWhisper);
    } else if (SameWord(l_sWord, "dm")) {
        SendLine(l_sArgumentText, kModeGameMaster);
    } else if (SameWord(l_sWord, "tk") || SameWord(l_sWord, "talk")) {
        SendLine(l_sArgumentText, kModeTalk);
    } else if (SameWord(l_sWord, "o")) {
        const NameAndMessage l_split = SplitNameAndMessage(l_sArgument);
        if (l_split.m_bSeparated) {
            l_pMessage->SendChatTellByName(Text(l_split.m_sName), Text(l_split.m_sMessage));
        } else {
            // Without a separable name the whole argument becomes the message and the name is
            // passed empty.
            l_pMessage->SendChatTellByName(CTavString(), l_sArgumentText);
        }
    } else if (SameWord(l_sWord, "t") || SameWord(l_sWord, "tell")) {
        Tell(l_pApp, l_pMessage, l_sArgument, NameLookup::kCharacterName);
    } else if (SameWord(l_sWord, "tp") || SameWord(l_sWord, "tellplayer")) {
        Tell(l_pApp, l_pMessage, l_sArgument, NameLookup::kPlayerName);
    } else if (SameWord(l_sWord, "invite")) {
        // The entire argument is the name here, so Sir Bob is typed without quotes; quotes would
        // be compared as part of the name.
        const CQDCPlayer* l_pPlayer = FindListed(l_pApp, l_sArgumentText, NameLookup::kCharacterName);
        if (l_pPlayer != nullptr && l_pPlayer->m_nPlayerId != kInvalidPlayer) {
            // The lookup tests the player id, but the invitation carries the creature id.
            l_pMessage->SendPartyCommand(kPartyInvite, l_pPlayer->m_nCreatureId);
        } else if (l_nBlank != std::string_view::npos) {
            // A bare "/invite" stays silent; feedback appears only when a blank followed the word.
            l_pApp->AddFeedbackMessage(kFeedbackNoSuchPlayer);
        }
    } else if (SameWord(l_sWord, "accept")) {
        l_pMessage->SendPartyCommand(kPartyAccept, kNoObject);
    } else {
        // An unknown word is no error: "/wave" goes out as chat in the current mode, with its
        // slash.
        SendLine(a_sText, a_nMode);
    }
}

// Keeps the text before the first line break of either kind. For "hi\r\n" the first cut leaves
// "hi\r" and the second, searching the shortened text, leaves "hi".
CTavString CPanelChatPrompt::CutAtLineBreak(const CTavString& a_sText)
{
    std::string l_sText(a_sText.CStr() != nullptr ? a_sText.CStr() : "");
    const size_t l_nFeed = l_sText.find('\n');
    if (l_nFeed != std::string::npos) {
        l_sText.resize(l_nFeed);
    }
    const size_t l_nReturn = l_sText.find('\r');
    if (l_nReturn != std::string::npos) {
        l_sText.resize(l_nReturn);
    }
    return CTavString(l_sText.c_str());
}

void CPanelChatPrompt::OnEnter()
{
    // The edit line has just put the line break of Enter at the end of its text.
    const CTavString l_sLine = CutAtLineBreak(m_editLine.GetText());
    // This empties the edit line, so the text had to be copied out beforehand. Clearing first also
    // means that the line is empty and without focus while the command runs.
    OnEditEscape();
    ProcessLine(l_sLine, m_nMode);
}

void CPanelChatPrompt::OnEditEscape()
{
    m_editLine.SetText(CTavString());
    m_editLine.ReleaseFocus();
}

void CPanelChatPrompt::OnModeSelected(int32_t a_nIndex)
{
    // A negative index keeps the current mode and caption; the popup closes in either case.
    if (a_nIndex >= 0) {
        m_nMode = a_nIndex;
        m_modeList.m_openButton.m_text.SetText(ModeCaption(a_nIndex));
    }
    m_modeList.m_popup.CloseList();
}
