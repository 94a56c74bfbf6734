// The remote administration as the client application runs it: its status record, its server
// connection and the administration console commands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "clientapp/clientadmin.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"

namespace clientadmin_commands_cpp {

constexpr int32_t kServerConnection = -3;
constexpr uint32_t kSendAtOnce = 2;

}  // namespace clientadmin_commands_cpp

// Has the form CQDClientAdmin calls its sender in: bytes and length in, non-zero when the message
// was taken. Without an application or a network layer it gives 0, so a command typed before a
// connection exists answers "Failure".
int SendAdminToServer(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (l_pLayer == nullptr) {
        return 0;
    }
    return l_pLayer->SendMessageToPlayer(clientadmin_commands_cpp::kServerConnection, a_pBytes, a_nLength,
                                         clientadmin_commands_cpp::kSendAtOnce)
               ? 1
               : 0;
}

// ---- Console commands -------------------------------------------------------------------------

namespace clientadmin_commands_cpp {

// The one buffer behind every answer: each command overwrites the answer before it. "Success" and
// "Failure" take 8 bytes with their terminator; a text longer than 15 characters would be cut.
char s_aAnswer[16];

char* Answer(const char* a_pText)
{
    std::snprintf(s_aAnswer, sizeof(s_aAnswer), "%s", a_pText);
    return s_aAnswer;
}

// Null until the application manager, the application and its internals all exist, and also when
// the internals hold no administration object. Each command tests the result before it sends.
CQDClientAdmin* Admin()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (g_pAppManager == nullptr || l_pApp == nullptr || l_pApp->GetInternal() == nullptr) {
        return nullptr;
    }
    return l_pApp->GetInternal()->m_pClientAdmin;
}

std::string Argument(const char* a_pArguments)
{
    return a_pArguments != nullptr ? std::string(a_pArguments) : std::string();
}

// The console keeps the line it ran in its history before the command sees it; a password line
// is masked there, so that stepping back through the history never shows it.
void MaskHistory(const char* a_pCommand)
{
    // The name must be followed by a blank or a tab, so a longer command that begins the same way
    // is left alone. Lines are changed in place and do not grow: a three-letter password becomes
    // three stars, and one of twelve becomes eight with the line ended after them.
    const List<char*>& r_history = GetConsoleHistory();
    const size_t l_nName = std::strlen(a_pCommand);
    for (int32_t i = 0; i < r_history.Num(); ++i) {
        char* l_pLine = r_history[i];
        if (l_pLine == nullptr || std::strncmp(l_pLine, a_pCommand, l_nName) != 0 ||
            (l_pLine[l_nName] != ' ' && l_pLine[l_nName] != '\t')) {
            continue;
        }
        const size_t l_nLength = std::strlen(l_pLine);
        const size_t l_nMask = std::min<size_t>(l_nLength - l_nName - 1, 8);
        std::memset(l_pLine + l_nName + 1, '*', l_nMask);
        l_pLine[l_nName + 1 + l_nMask] = '\0';
    }
}

// The two password requests go only from a connection the server admitted as its administrator.
bool IsAdministrator()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    return l_pLayer != nullptr && l_pLayer->GetRoleState(kNetRoleAdministrator) != 0;
}

char* PasswordCommand(const char* a_pCommand, char* a_pArguments, int (CQDClientAdmin::*a_pSend)(const std::string&))
{
    // The history is masked first, so this happens even when there is no administration object or
    // the connection has no administrator role and nothing is sent.
    MaskHistory(a_pCommand);
    CQDClientAdmin* l_pAdmin = Admin();
    std::string l_sPassword = Argument(a_pArguments);
    const int l_nSent = l_pAdmin != nullptr && IsAdministrator() ? (l_pAdmin->*a_pSend)(l_sPassword) : 0;
    // Both overwrites come after the send, which still needs the local copy. The second one
    // reaches the caller's own argument text.
    std::fill(l_sPassword.begin(), l_sPassword.end(), '\0');
    if (a_pArguments != nullptr) {
        std::memset(a_pArguments, 0, std::strlen(a_pArguments));
    }
    return Answer(l_nSent != 0 ? "Success" : "Failure");
}

// The name given here and in SetGameMasterPassword is what MaskHistory looks for, so it must stay
// equal to the name the command is registered under in RegisterAdminConsoleCommands.
char* SetServerAdminPassword(char* a_pArguments)
{
    return PasswordCommand("setserveradminpassword", a_pArguments, &CQDClientAdmin::SendAdminPassword);
}

char* SetGameMasterPassword(char* a_pArguments)
{
    return PasswordCommand("setgamemasterpassword", a_pArguments, &CQDClientAdmin::SendGameMasterPassword);
}

// Shared by the four ban commands, which differ only in the method they pass. A missing argument
// is sent as an empty text. "Success" says that the request was handed over; whether the server
// acted on it is not known here.
char* TextCommand(char* a_pArguments, int (CQDClientAdmin::*a_pSend)(const std::string&))
{
    CQDClientAdmin* l_pAdmin = Admin();
    return Answer(l_pAdmin != nullptr && (l_pAdmin->*a_pSend)(Argument(a_pArguments)) != 0 ? "Success" : "Failure");
}

char* BanPlayerName(char* a_pArguments) { return TextCommand(a_pArguments, &CQDClientAdmin::SendBanName); }
char* BanPlayerIP(char* a_pArguments) { return TextCommand(a_pArguments, &CQDClientAdmin::SendBanIP); }
char* UnBanPlayerName(char* a_pArguments) { return TextCommand(a_pArguments, &CQDClientAdmin::SendUnBanName); }
char* UnBanPlayerIP(char* a_pArguments) { return TextCommand(a_pArguments, &CQDClientAdmin::SendUnBanIP); }

char* GetBannedList(char*)
{
    CQDClientAdmin* l_pAdmin = Admin();
    return Answer(l_pAdmin != nullptr && l_pAdmin->SendGetBannedList() != 0 ? "Success" : "Failure");
}

// Built at the first call and kept to the end of the program. It owns the registered commands, so
// clearing it destroys them.
std::vector<std::unique_ptr<ConsoleFunc>>& Commands()
{
    static std::vector<std::unique_ptr<ConsoleFunc>> s_commands;
    return s_commands;
}

}  // namespace clientadmin_commands_cpp

void RegisterAdminConsoleCommands()
{
    using namespace clientadmin_commands_cpp;
    // Clearing first lets this function be called again: the list then holds the seven commands
    // once and not twice.
    UnregisterAdminConsoleCommands();
    const std::pair<const char*, char* (*)(char*)> l_aCommands[] = {
        {"setserveradminpassword", &SetServerAdminPassword},
        {"setgamemasterpassword", &SetGameMasterPassword},
        {"banplayername", &BanPlayerName},
        {"banplayerip", &BanPlayerIP},
        {"unbanplayername", &UnBanPlayerName},
        {"unbanplayerip", &UnBanPlayerIP},
        {"getbannedlist", &GetBannedList},
    };
    for (const auto& [l_pName, l_pHandler] : l_aCommands) {
        Commands().push_back(std::make_unique<ConsoleFunc>(l_pName, l_pHandler));
    }
}

// Harmless when nothing is registered, as RegisterAdminConsoleCommands relies on at its first
// call.
void UnregisterAdminConsoleCommands()
{
    clientadmin_commands_cpp::Commands().clear();
}
