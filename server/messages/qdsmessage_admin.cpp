// The remote administrator's protocol: the status replies ('S' and plain text) and the reader of
// the administrator's text commands ('s' and one line of text).
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "gamerules/qdgameroomlist.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "platform/path.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/gamesaves.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"

namespace qdsmessage_admin {

// ListFolder gets these types to pick out one kind of file: the first two for the two module
// folders of SendAdminModuleList, kTypeSavedGame for the inside of a folder below "SAVES:".
constexpr uint16_t kTypeModule = 2011;
constexpr uint16_t kTypeOfficialModule = 2062;
constexpr uint16_t kTypeSavedGame = 2057;
// Longest command line the reader looks at; an honest administrator's client sends short lines.
constexpr uint32_t kMaxLineLength = 4096;
// A value of a command is 1 to 256 characters.
constexpr int kMaxValueLength = 256;
// The settings record's flags bit that tells the server its settings were changed by hand.
constexpr int32_t kSettingsChanged = 2;
// RunControlCommand passes one of these two to DisconnectPlayer as the reason. It also compares
// the reason with kReasonBanned to decide whether the ban lists are changed, so the two values
// must stay different.
constexpr int32_t kReasonBooted = 63227;
constexpr int32_t kReasonBanned = 63228;
// The m_nKind of an option that holds just 0 or 1. RunSettingLines reads the value of such an
// option by its first character instead of as a number.
constexpr int kFlag = 1;
// The lowest save number an administrator's save command writes; the numbers below it belong to
// the game's own saves (0 is the quick save).
constexpr int32_t kFirstAdminSave = 2;
// How much of a value, and of a whole command, a refusal repeats.
constexpr size_t kMaxShownValue = 64;
// RefuseCommand applies this limit to the reason as well as to the command. The limits count the
// characters kept; the "..." that Shown adds to a cut text comes on top, so 120 can become 123.
constexpr size_t kMaxShownCommand = 120;

// Writes one line and flushes it at once, so the line about a shutdown is handed on before
// ShutDownServer is called. Without a debug object the line is dropped silently, and callers need
// not check for one. The caller supplies the line break.
void LogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// The stamp stays empty when there is no debug object; in that case LogLine writes nothing either,
// so no log line appears with an empty stamp.
CTavString TimeStamp()
{
    CTavString l_sStamp;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->GetTimeStamp(l_sStamp);
    }
    return l_sStamp;
}

// Null when there is no application, and otherwise whatever the application holds. The reply
// methods and HandleAdminMessage test the result; the command runners below use it untested
// because HandleAdminMessage has already turned back a message that arrives without a network
// layer.
CNetworkLayer* Layer(CServerTavApp* a_pApp)
{
    return a_pApp != nullptr ? a_pApp->GetNetworkLayer() : nullptr;
}

// Empty when there is no application or no module. SaveCommand relies on this: an empty name is
// its sign that there is nothing to save.
CTavString ModuleName(CServerTavApp* a_pApp)
{
    CQDSModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    CTavString l_sName;
    if (l_pModule != nullptr) {
        l_pModule->m_sName.GetString(0, l_sName);
    }
    return l_sName;
}

// The cast makes the argument match %lld on platforms where int64_t is long and not long long; a
// mismatch in a variable argument list would be undefined.
CTavString Number(int64_t a_nValue)
{
    CTavString l_sText;
    l_sText.Format("%lld", static_cast<long long>(a_nValue));
    return l_sText;
}

// The leading decimal number of a text (optional sign), clamped to 32 bits; 0 when none.
int32_t LeadingNumber(const CTavString& a_sText)
{
    const char* l_p = a_sText.CStr();
    bool l_bNegative = false;
    if (*l_p == '-' || *l_p == '+') {
        l_bNegative = *l_p == '-';
        ++l_p;
    }
    int64_t l_nValue = 0;
    for (; *l_p >= '0' && *l_p <= '9'; ++l_p) {
        l_nValue = l_nValue * 10 + (*l_p - '0');
        // Capping inside the loop keeps the 64-bit value from overflowing however many digits
        // follow. The cap is one above the largest positive 32-bit number so that the smallest
        // negative one stays reachable: "-9999999999" gives -2147483648, and "9999999999" is
        // lowered to 2147483647 in the return below.
        if (l_nValue > 0x80000000LL) {
            l_nValue = 0x80000000LL;
        }
    }
    l_nValue = l_bNegative ? -l_nValue : l_nValue;
    return static_cast<int32_t>(l_nValue > 0x7fffffffLL ? 0x7fffffffLL : l_nValue);
}

// An empty text counts as no number, and a sign or a blank makes the answer false, so "+2" and "2
// " both fail.
bool IsAllDigits(const CTavString& a_sText)
{
    if (a_sText.IsEmpty()) {
        return false;
    }
    for (const char* l_p = a_sText.CStr(); *l_p != '\0'; ++l_p) {
        if (*l_p < '0' || *l_p > '9') {
            return false;
        }
    }
    return true;
}

// A save or module name from the administrator: one plain name, never a path or an alias.
bool IsPlainName(const CTavString& a_sName)
{
    return !a_sName.IsEmpty() && a_sName.Find(':') < 0 && a_sName.Find('/') < 0 && a_sName.Find('\\') < 0 &&
           a_sName.Find(CTavString("..")) < 0 && a_sName.CStr()[0] != '.' &&
           qdv::path::IsPlainFileName(a_sName.CStr());
}

// Without g_pTavBase the list is empty, so callers treat that case like an empty folder. With
// a_bDirectories set to 1 the commands use the result as the names of the save folders.
CTavArrayList<CTavString> ListFolder(const CTavString& a_sAlias, uint16_t a_nType, int a_bDirectories)
{
    CTavArrayList<CTavString> l_list;
    if (g_pTavBase != nullptr) {
        g_pTavBase->GetDirectoryList(l_list, a_sAlias, a_nType, a_bDirectories, 0);
    }
    return l_list;
}

// Cuts the last four characters, a full stop and a three-letter extension, without looking at
// them: "camp.abc" becomes "camp". A name of four characters or fewer has nothing in front of the
// extension and gives an empty text.
CTavString WithoutExtension(const CTavString& a_sName)
{
    return a_sName.GetLength() > 4 ? a_sName.Left(a_sName.GetLength() - 4) : CTavString();
}

// A negative reference means no text and must be caught before the cast, which would turn it into
// a huge unsigned index.
CTavString FetchText(int32_t a_nStrRef)
{
    return g_pTlkTable != nullptr && a_nStrRef >= 0 ? g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef))
                                                    : CTavString();
}

// The command being read: the text still to match, consumed keyword by keyword.
struct Cursor {
    CTavString text;

    // Takes the keyword when the text begins with it followed by the separator (0: the end of the
    // text).
    bool Take(const char* a_pKeyword, char a_cSeparator)
    {
        const int l_nLength = static_cast<int>(std::char_traits<char>::length(a_pKeyword));
        if (text.GetLength() < l_nLength || text.Left(l_nLength) != a_pKeyword) {
            return false;
        }
        if (a_cSeparator == 0) {
            return text.GetLength() == l_nLength;
        }
        if (text.GetLength() <= l_nLength || text[l_nLength] != a_cSeparator) {
            return false;
        }
        text = text.SubString(l_nLength + 1);
        return true;
    }
    // The rest as a value of 1 to 256 characters behind the keyword and the separator. The
    // client writes a blank between the full stop and the value ("Control.Boot. 00000042",
    // "Control.BanName. bob"); that one blank belongs to the separator, not to the value.
    bool TakeValue(const char* a_pKeyword, char a_cSeparator, CTavString& r_sValue)
    {
        const CTavString l_sSaved = text;
        if (!Take(a_pKeyword, a_cSeparator)) {
            text = l_sSaved;
            return false;
        }
        // Exactly one blank goes, and just behind a full stop. Behind a space separator a second
        // blank stays part of the value, so "Load  x" yields " x". When the blank was all there
        // was, the test below sees an empty value and refuses it.
        if (a_cSeparator == '.' && !text.IsEmpty() && text[0] == ' ') {
            text = text.SubString(1);
        }
        if (text.IsEmpty() || text.GetLength() > kMaxValueLength) {
            text = l_sSaved;
            return false;
        }
        r_sValue = text;
        return true;
    }
};

}  // namespace qdsmessage_admin

// ---- Replies ----

int CQDSMessage::SendAdminReply(int32_t a_nPlayerId, const CTavString& a_sText)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = qdsmessage_admin::Layer(l_pApp);
    if (l_pLayer == nullptr) {
        return 0;
    }
    std::string l_sBytes = "S";
    l_sBytes.append(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()));
    const int l_nResult = l_pLayer->SendMessageToPlayer(a_nPlayerId, reinterpret_cast<const uint8_t*>(l_sBytes.data()),
                                                        static_cast<uint32_t>(l_sBytes.size()), kNetSendNow)
                              ? 1
                              : 0;
    l_pApp->AddBytesSent(a_nPlayerId, a_sText.GetLength());
    return l_nResult;
}

int CQDSMessage::SendAdminStatus(int32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    switch (l_pApp->GetServerState()) {
    case QD_SERVER_STATE_IDLE: return SendAdminReply(a_nPlayerId, CTavString("ServerStatus.Idle"));
    case QD_SERVER_STATE_MODULE_LOADED:
        return SendAdminReply(a_nPlayerId,
                              CTavString("ServerStatus.ModuleLoaded ") + qdsmessage_admin::ModuleName(l_pApp));
    case QD_SERVER_STATE_MODULE_RUNNING:
        return SendAdminReply(a_nPlayerId,
                              CTavString("ServerStatus.ModuleRunning ") + qdsmessage_admin::ModuleName(l_pApp));
    // In a state other than the three above no reply is sent at all, and the 0 is what tells the
    // caller.
    default: return 0;
    }
}

// The reply starts with the number of modules, which is known only after both folders are read, so
// the entries are gathered separately and joined on at the end. One module "camp" in the first
// folder gives "ServerStatus.ModuleList 1", a line break and "camp:MODULES:camp". A name found in
// both folders is listed and counted twice, told apart by its alias.
int CQDSMessage::SendAdminModuleList(int32_t a_nPlayerId)
{
    using namespace qdsmessage_admin;
    std::string l_sEntries;
    int32_t l_nCount = 0;
    const std::pair<const char*, uint16_t> l_aFolders[] = {{"MODULES:", kTypeModule},
                                                           {"QDMFILES:", kTypeOfficialModule}};
    for (const auto& [l_pAlias, l_nType] : l_aFolders) {
        const CTavArrayList<CTavString> l_files = ListFolder(CTavString(l_pAlias), l_nType, 0);
        for (int32_t i = 0; i < l_files.num; ++i) {
            const CTavString l_sName = WithoutExtension(l_files[i]);
            l_sEntries += std::string("\n") + l_sName.CStr() + ":" + l_pAlias + l_sName.CStr();
            ++l_nCount;
        }
    }
    return SendAdminReply(a_nPlayerId, CTavString("ServerStatus.ModuleList ") + Number(l_nCount) +
                                           CTavString(l_sEntries.c_str()));
}

// Unlike the module list this one carries no count. Each entry is the folder, the alias and the
// first saved game file without its extension: the folder "000042 - Camp" with "old.abc" in it
// becomes "000042 - Camp:SAVES:old". Folders whose names fail IsPlainName are not opened and so
// not listed.
int CQDSMessage::SendAdminSavegameList(int32_t a_nPlayerId)
{
    using namespace qdsmessage_admin;
    std::string l_sText = "ServerStatus.SavegameList ";
    const CTavArrayList<CTavString> l_folders = ListFolder(CTavString("SAVES:"), TAV_RESTYPE_INVALID, 1);
    for (int32_t i = 0; i < l_folders.num; ++i) {
        // A folder without a saved game in it is no saved game.
        const CTavArrayList<CTavString> l_files =
            IsPlainName(l_folders[i]) ? ListFolder(CTavString("SAVES:") + l_folders[i], kTypeSavedGame, 0)
                                      : CTavArrayList<CTavString>();
        if (l_files.num > 0) {
            l_sText += std::string("\n") + l_folders[i].CStr() + ":SAVES:" + WithoutExtension(l_files[0]).CStr();
        }
    }
    return SendAdminReply(a_nPlayerId, CTavString(l_sText.c_str()));
}

int CQDSMessage::SendAdminPlayerList(int32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr
               ? SendAdminReply(a_nPlayerId, CTavString("ServerStatus.PlayerList ") + l_pApp->GetPlayerListing())
               : 0;
}

int CQDSMessage::SendAdminBannedList(int32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr
               ? SendAdminReply(a_nPlayerId, CTavString("ServerStatus.BannedList ") + l_pApp->GetBanListing())
               : 0;
}

int CQDSMessage::SendAdminPortalList(int32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr
               ? SendAdminReply(a_nPlayerId, CTavString("ServerStatus.PortalList ") + l_pApp->GetPortalListing())
               : 0;
}

// Builds one text with a line "<key> <value>" for each setting. The values come from three places:
// the play options, the server's internal state and the network layer. Without options there is no
// reply; without a network layer the player limit is shown as 0 and the session name as empty.
int CQDSMessage::SendAdminSettings(int32_t a_nPlayerId)
{
    using namespace qdsmessage_admin;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    if (l_pOptions == nullptr) {
        return 0;
    }
    CServerTavAppInternal* l_pServer = l_pApp->GetInternal();
    CNetworkLayer* l_pLayer = Layer(l_pApp);
    const auto l_option = [l_pOptions](const char* a_pSection, const char* a_pKey) {
        // FindOption reports a found option with an index above 0, so 0 counts as not found here
        // and in the setting commands. An option that is missing or has no value bound to it is
        // shown as 0.
        const int32_t l_nIndex = l_pOptions->FindOption(CTavString(a_pSection), CTavString(a_pKey));
        return l_nIndex > 0 && l_pOptions->m_lstOptions[l_nIndex].m_pValue != nullptr
                   ? *l_pOptions->m_lstOptions[l_nIndex].m_pValue
                   : 0;
    };
    CQDGameRoomList l_rooms;
    // The list must be loaded before the GameType line below asks it for the name of the current
    // group.
    l_rooms.LoadGameRooms();
    const int32_t l_nPVP = l_pOptions->m_nPVPSetting;
    const struct {
        const char* key;
        CTavString value;
    } l_lines[] = {
        {"AllowLocal", Number(l_pOptions->m_bAllowLocal)},
        {"ELC", Number(l_pOptions->m_bEnforceLegalCharacters)},
        {"ILR", Number(l_pOptions->m_bItemLevelRestrictions)},
        {"OnePartyOnly", Number(l_pOptions->m_bOnePartyOnly)},
        {"PauseAndPlay", Number(l_pOptions->m_bPauseAndPlay)},
        {"ReloadWhenEmpty", Number(l_pServer->m_bReloadModuleWhenEmpty ? 1 : 0)},
        {"PostGameToInternet", Number(l_pServer->m_bInternetListing ? 1 : 0)},
        {"Difficulty", Number(l_pOptions->m_nDifficultyLevel)},
        {"AtIntervals", Number(l_pOptions->m_nInterval)},
        {"MinLevel", Number(l_option("JoiningRestrictions", "MinLevel"))},
        {"MaxLevel", Number(l_option("JoiningRestrictions", "MaxLevel"))},
        {"MaxPlayers", Number(l_pLayer != nullptr ? l_pLayer->GetMaxPlayers() : 0)},
        {"GameType", FetchText(l_rooms.GetGameRoomNameStrRefByGroup(l_pOptions->m_nGameType))},
        {"GetPVP", FetchText(l_nPVP <= 0 ? 53185 : (l_nPVP == 1 ? 53184 : 53183))},
        {"SessionName", l_pLayer != nullptr ? l_pLayer->GetServerName() : CTavString()},
    };
    // The lines are printed in the order of the table, and each one, the last included, ends with
    // a line break.
    std::string l_sText = "ServerStatus.GetSettings ";
    for (const auto& l_line : l_lines) {
        l_sText += std::string(l_line.key) + " " + l_line.value.CStr() + "\n";
    }
    return SendAdminReply(a_nPlayerId, CTavString(l_sText.c_str()));
}

int CQDSMessage::SendAdminSaveGameStatus(int32_t a_nPlayerId, int32_t a_nStatus)
{
    return SendAdminReply(a_nPlayerId, CTavString("ServerStatus.SaveGameStatus ") + qdsmessage_admin::Number(a_nStatus));
}

// ---- Reader ----

int CQDSMessage::SplitAdminSettingLine(const char* a_pText, uint32_t a_nLength, CTavString& r_sSection,
                                       CTavString& r_sKey, CTavString& r_sValue)
{
    r_sSection = CTavString();
    r_sKey = CTavString();
    r_sValue = CTavString();
    const std::string l_sText = a_pText != nullptr ? std::string(a_pText, a_nLength) : std::string();
    const size_t l_nStop = l_sText.find('.');
    if (l_nStop == std::string::npos) {
        r_sSection = CTavString(l_sText.c_str());
        return l_sText.empty() ? 0 : 1;
    }
    const size_t l_nSpace = l_sText.find(' ', l_nStop);
    // A space in front of the full stop means that the section is not one word, as in "my
    // section.Key 1". When there is no space at all, find returns npos, the largest size_t, and
    // the comparison is false as needed.
    if (l_sText.find(' ') < l_nStop) {
        return 0;
    }
    const std::string l_sKey = l_sText.substr(l_nStop + 1, l_nSpace == std::string::npos ? std::string::npos
                                                                                         : l_nSpace - l_nStop - 1);
    // "Section. 1" has an empty key and "Section.a.b 1" has a full stop in it; both are malformed.
    // A full stop in the value does no harm, because the key ends at the space.
    if (l_sKey.empty() || l_sKey.find('.') != std::string::npos) {
        return 0;
    }
    if (l_nSpace == std::string::npos) {
        r_sSection = CTavString(l_sText.substr(0, l_nStop).c_str());
        r_sKey = CTavString(l_sKey.c_str());
        return 2;
    }
    // A space with nothing behind it gives 0 and not 2, so "Section.Key " counts as malformed and
    // not as a setting whose value is missing.
    if (l_nSpace + 1 >= l_sText.size()) {
        return 0;
    }
    r_sSection = CTavString(l_sText.substr(0, l_nStop).c_str());
    r_sKey = CTavString(l_sKey.c_str());
    r_sValue = CTavString(l_sText.substr(l_nSpace + 1).c_str());
    return 3;
}

namespace qdsmessage_admin {

// ---- Commands ----
//
// Every command an administrator sends is either carried out or answered with why not: the reply
// "ServerStatus.ServerError <reason>" and a line in the server's log. RunCommand answers 1 when it
// carried out (part of) the command and leaves the reason empty unless something was refused.

// Text from outside as a reply or the log shows it: control characters dropped, cut to a length
// that keeps a hostile line from filling the log.
CTavString Shown(const CTavString& a_sText, size_t a_nMax)
{
    std::string l_sShown;
    for (const char* l_p = a_sText.CStr(); *l_p != '\0'; ++l_p) {
        // Where plain char is signed, bytes from 0x80 up are negative and would be dropped by the
        // comparison with 0x20. As unsigned they pass and stay in the text.
        const unsigned char l_c = static_cast<unsigned char>(*l_p);
        if (l_c < 0x20 || l_c == 0x7f) {
            continue;
        }
        if (l_sShown.size() == a_nMax) {
            l_sShown += "...";
            break;
        }
        l_sShown += static_cast<char>(l_c);
    }
    return CTavString(l_sShown.c_str());
}

// The format must hold exactly one %s. The administrator's text is passed as the argument and not
// as the format, so a percent sign in it has no effect.
CTavString Why(const char* a_pFormat, const CTavString& a_sValue)
{
    CTavString l_sWhy;
    l_sWhy.Format(a_pFormat, Shown(a_sValue, kMaxShownValue).CStr());
    return l_sWhy;
}

// The reason of a line that names no command at all, and of a setting line whose section and key
// name no setting: such lines are ignored without a reply (the administrator's client reads every
// reply as an answer to something it asked), and only the server log says why.
const char kUnknownCommand[] = "unknown command";
// These fixed texts do double duty: they are shown in the log, and the two tests below recognise
// by them which refusals get no reply. Rewording a reason without using the constant changes who
// is answered. They must stay arrays, because the tests take their lengths with sizeof.
const char kNoSettingPrefix[] = "no setting ";

const char kTakesNoValueSuffix[] = " takes no value";

// The length must exceed the prefix, so the bare prefix without a name does not count. The prefix
// test also holds when RunSettingLines has added more text behind the reason; the test for the
// unknown command needs the exact text.
bool NamesNoCommand(const CTavString& a_sWhy)
{
    const int l_nPrefix = static_cast<int>(sizeof(kNoSettingPrefix) - 1);
    return a_sWhy == kUnknownCommand || (a_sWhy.GetLength() > l_nPrefix && a_sWhy.Left(l_nPrefix) == kNoSettingPrefix);
}

// A command that must stand alone, with something after it, is no command the protocol knows:
// an administrator's client waits for no answer to it, so it gets none (only the log says why).
bool HasTextAfterAnExactCommand(const CTavString& a_sWhy)
{
    const int l_nSuffix = static_cast<int>(sizeof(kTakesNoValueSuffix) - 1);
    return a_sWhy.GetLength() > l_nSuffix && a_sWhy.Right(l_nSuffix) == kTakesNoValueSuffix;
}

// The log line is written in every case; only the reply depends on the kind of reason. The sender
// appears in the log by network address, empty when there is no network layer.
void RefuseCommand(CQDSMessage& r_message, int32_t a_nPlayerId, const CTavString& a_sCommand, const CTavString& a_sWhy)
{
    const CTavString l_sWhy = Shown(a_sWhy, kMaxShownCommand);
    // The tests look at the full reason and not at the shortened l_sWhy, where a cut could remove
    // the ending that HasTextAfterAnExactCommand searches for.
    if (!NamesNoCommand(a_sWhy) && !HasTextAfterAnExactCommand(a_sWhy)) {
        r_message.SendAdminReply(a_nPlayerId, CTavString("ServerStatus.ServerError ") + l_sWhy);
    }
    CNetworkLayer* l_pLayer = Layer(GetServerTavApp());
    CTavString l_sLine;
    l_sLine.Format("[%s] Admin command from %s refused: %s (\"%s\")\n", TimeStamp().CStr(),
                   l_pLayer != nullptr ? l_pLayer->GetPlayerAddress(a_nPlayerId).CStr() : "",
                   l_sWhy.CStr(), Shown(a_sCommand, kMaxShownCommand).CStr());
    LogLine(l_sLine);
}

// One form of a command of a section: its keyword and what follows it (a space or a full stop
// and a value; 0: nothing).
struct Form {
    const char* keyword;
    char separator;
};

// Why the rest of a command matched none of the section's forms: a known keyword with its value
// missing, too long or not wanted, or no known keyword at all.
CTavString WhyNoForm(const CTavString& a_sRest, std::initializer_list<Form> a_forms)
{
    for (const Form& l_form : a_forms) {
        const int l_nLength = static_cast<int>(std::char_traits<char>::length(l_form.keyword));
        if (a_sRest.GetLength() < l_nLength || a_sRest.Left(l_nLength) != l_form.keyword ||
            (a_sRest.GetLength() > l_nLength && a_sRest[l_nLength] != ' ' && a_sRest[l_nLength] != '.')) {
            continue;
        }
        CTavString l_sWhy;
        if (l_form.separator == 0) {
            l_sWhy.Format("%s%s", l_form.keyword, kTakesNoValueSuffix);
        } else {
            l_sWhy.Format("%s needs %s and a value of 1 to %d characters", l_form.keyword,
                          l_form.separator == '.' ? "a full stop" : "a space", kMaxValueLength);
        }
        return l_sWhy;
    }
    return CTavString(kUnknownCommand);
}

// The keywords that ask for a reply are looked up in a table of member functions, each of which
// sends its own answer. The result is 1 once the request was recognised, whether or not the reply
// could be sent.
int RunStatusCommand(CQDSMessage& r_message, int32_t a_nPlayerId, Cursor& r_cursor, CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    using Reply = int (CQDSMessage::*)(int32_t);
    const std::pair<const char*, Reply> l_replies[] = {
        {"GetStatus", &CQDSMessage::SendAdminStatus},
        {"GetModuleList", &CQDSMessage::SendAdminModuleList},
        {"GetSavegameList", &CQDSMessage::SendAdminSavegameList},
        {"GetPlayerList", &CQDSMessage::SendAdminPlayerList},
        {"GetBannedList", &CQDSMessage::SendAdminBannedList},
        {"GetPortalList", &CQDSMessage::SendAdminPortalList},
        {"GetSettings", &CQDSMessage::SendAdminSettings},
    };
    for (const auto& [l_pKey, l_pReply] : l_replies) {
        if (r_cursor.Take(l_pKey, 0)) {
            (r_message.*l_pReply)(a_nPlayerId);
            return 1;
        }
    }
    if (r_cursor.Take("ShutDown", 0)) {
        // The address of the sender is read and logged first, while the connection is still there
        // to be asked for it.
        CTavString l_sLine;
        l_sLine.Format("[%s] Received Admin to Server Shutdown message from [%s]. Shutting down\n",
                       TimeStamp().CStr(), Layer(l_pApp)->GetPlayerAddress(a_nPlayerId).CStr());
        LogLine(l_sLine);
        l_pApp->ShutDownServer(0, 1);
        return 1;
    }
    r_sWhy = WhyNoForm(r_cursor.text, {{"GetStatus", 0}, {"GetModuleList", 0}, {"GetSavegameList", 0},
                                       {"GetPlayerList", 0}, {"GetBannedList", 0}, {"GetPortalList", 0},
                                       {"ShutDown", 0}, {"GetSettings", 0}});
    return 0;
}

// "Module.LoadSavegame <n>": the saved game in the folder "SAVES:<n as six digits> - <name>".
int LoadSavedGameCommand(const CTavString& a_sNumber, CTavString& r_sWhy)
{
    // Six digits are the width of the number in a folder name. The limit also keeps the number far
    // below the clamp of LeadingNumber, so two different inputs cannot fall together on the
    // clamped value.
    if (!IsAllDigits(a_sNumber) || a_sNumber.GetLength() > 6) {
        r_sWhy = CTavString("saved games are numbered 0 to 999999");
        return 0;
    }
    const int32_t l_nNumber = LeadingNumber(a_sNumber);
    const CTavArrayList<CTavString> l_folders = ListFolder(CTavString("SAVES:"), TAV_RESTYPE_INVALID, 1);
    for (int32_t i = 0; i < l_folders.num; ++i) {
        const CTavString& l_sFolder = l_folders[i];
        // Leading zeros do not matter to the comparison: "42" and "000042" both find "000042 -
        // Camp". A folder with a seventh digit is read as a longer number and so does not match by
        // its first six.
        if (!IsAllDigits(l_sFolder.Left(6)) || LeadingNumber(l_sFolder) != l_nNumber || !IsPlainName(l_sFolder)) {
            continue;
        }
        const CTavArrayList<CTavString> l_files = ListFolder(CTavString("SAVES:") + l_sFolder, kTypeSavedGame, 0);
        // The name starts behind nine characters, six digits and " - ", so a folder of nine
        // characters or fewer has no name to load by. The first folder with the right number
        // decides; later ones are not tried when it turns out to be empty.
        if (l_files.num == 0 || l_sFolder.GetLength() <= 9) {
            r_sWhy = Why("the folder of saved game %s holds no saved game", a_sNumber);
            return 0;
        }
        // For "000042 - Camp" the name passed is "Camp". The file is the first saved game listed
        // in the folder, without its extension.
        if (!game_saves::LoadGame(GetServerTavApp()->GetInternal(), l_nNumber, l_sFolder.SubString(9),
                                  WithoutExtension(l_files[0]), nullptr)) {
            r_sWhy = Why("saved game %s cannot be loaded (the server log says why)", a_sNumber);
            return 0;
        }
        return 1;
    }
    r_sWhy = Why("no saved game numbered %s", a_sNumber);
    return 0;
}

// "Module.Save <n> <name>": a new save of the loaded module; an existing save is never replaced.
int SaveCommand(const CTavString& a_sValue, CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    const int l_nSpace = a_sValue.Find(' ');
    const CTavString l_sNumber = l_nSpace >= 0 ? a_sValue.Left(l_nSpace) : a_sValue;
    const CTavString l_sName = l_nSpace >= 0 ? a_sValue.SubString(l_nSpace + 1) : CTavString();
    r_sWhy = game_saves::RefuseSaveNumberOrName(l_sNumber, l_sName);
    if (!r_sWhy.IsEmpty()) {
        return 0;
    }
    const int32_t l_nNumber = LeadingNumber(l_sNumber);
    if (l_nNumber < kFirstAdminSave) {
        r_sWhy.Format("an administrator saves to numbers from %d on", kFirstAdminSave);
        return 0;
    }
    const CTavArrayList<CTavString> l_folders = ListFolder(CTavString("SAVES:"), TAV_RESTYPE_INVALID, 1);
    for (int32_t i = 0; i < l_folders.num; ++i) {
        // This test is looser than the one for loading: a single leading digit is enough, so a
        // folder named just "12" blocks number 12 as well as "000012 - Old" does. A number
        // therefore counts as used even when its folder could not be loaded.
        if (IsAllDigits(l_folders[i].Left(1)) && LeadingNumber(l_folders[i]) == l_nNumber) {
            r_sWhy.Format("save number %d is in use", l_nNumber);
            return 0;
        }
    }
    const CTavString l_sModule = ModuleName(l_pApp);
    if (l_sModule.IsEmpty()) {
        r_sWhy = CTavString("no module is loaded");
        return 0;
    }
    if (!l_pApp->SaveGame(static_cast<uint32_t>(l_nNumber), l_sName, l_sModule, nullptr, 0, CTavString())) {
        r_sWhy = CTavString("the save could not be started (a player watches a cutscene, or the saves folder has "
                            "no room)");
        return 0;
    }
    return 1;
}

// Each keyword is tried on the same cursor, which works because a failed attempt restores it. A
// keyword that matches ends the search, so its refusal is final and is not overwritten by the
// general one at the bottom.
int RunModuleCommand(Cursor& r_cursor, CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp->GetInternal();
    CTavString l_sValue;
    if (r_cursor.TakeValue("LoadSavegame", ' ', l_sValue)) {
        return LoadSavedGameCommand(l_sValue, r_sWhy);
    }
    if (r_cursor.TakeValue("Load", ' ', l_sValue)) {
        if (!IsPlainName(l_sValue)) {
            r_sWhy = Why("%s is not a plain module name", l_sValue);
            return 0;
        }
        // Asking for the module first separates a mistyped name from a module that exists but
        // fails to load, so that the two get different reasons.
        if (!l_pServer->ModuleExists(l_sValue)) {
            r_sWhy = Why("no module named %s", l_sValue);
            return 0;
        }
        if (!l_pApp->LoadModule(l_sValue, 0, nullptr)) {
            r_sWhy = Why("module %s cannot be loaded (the server log says why)", l_sValue);
            return 0;
        }
        return 1;
    }
    if (r_cursor.Take("Run", 0)) {
        if (!l_pServer->RunLoadedModule()) {
            // RunLoadedModule only says that it failed, so the reason is taken from the server's
            // state afterwards: it is either running already or has nothing to run.
            r_sWhy = CTavString(l_pServer->m_nServerState == QD_SERVER_STATE_MODULE_RUNNING
                                    ? "the module runs already"
                                    : "no module is loaded");
            return 0;
        }
        return 1;
    }
    if (r_cursor.TakeValue("Save", ' ', l_sValue)) {
        return SaveCommand(l_sValue, r_sWhy);
    }
    r_sWhy = WhyNoForm(r_cursor.text, {{"LoadSavegame", ' '}, {"Load", ' '}, {"Run", 0}, {"Save", ' '}});
    return 0;
}

int RunControlCommand(CQDSMessage& r_message, Cursor& r_cursor, CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = Layer(l_pApp);
    CTavString l_sValue;
    for (const auto& [l_pKey, l_nReason] : {std::pair<const char*, int32_t>{"Boot", kReasonBooted},
                                            std::pair<const char*, int32_t>{"Ban", kReasonBanned}}) {
        if (!r_cursor.TakeValue(l_pKey, '.', l_sValue)) {
            continue;
        }
        // The client must send the leading zeros: "00000042" names connection 42, and "42" is
        // refused. Eight digits reach at most 99999999, well inside 32 bits, so the conversion
        // does not clamp.
        if (l_sValue.GetLength() != 8 || !IsAllDigits(l_sValue)) {
            r_sWhy = Why("a connection is named by eight digits, not %s", l_sValue);
            return 0;
        }
        const int32_t l_nTarget = LeadingNumber(l_sValue) & 0x7fffffff;
        CNetworkPlayerInfo* l_pTarget = l_pLayer->GetPlayerInfo(l_nTarget);
        if (l_pTarget == nullptr || !l_pTarget->m_bInUse) {
            r_sWhy = Why("no connection %s", l_sValue);
            return 0;
        }
        // A ban covers both the name and the address. Both are read from the connection, so this
        // has to happen before DisconnectPlayer ends it.
        if (l_nReason == kReasonBanned) {
            l_pApp->AddPlayerNameBan(l_pTarget->m_sName);
            l_pApp->AddAddressBan(l_pLayer->GetPlayerAddress(l_nTarget));
        }
        l_pLayer->DisconnectPlayer(l_nTarget, l_nReason, true);
        return 1;
    }
    // The administrator and game-master passwords are the host's to set, not a remote
    // administrator's: the requests are not acted on, and, since they carry a password, neither
    // answered nor logged.
    for (const char* l_pKey : {"SAPass", "GMPass"}) {
        // Take is used here and not TakeValue, so that a password that is empty or too long is
        // swallowed as well; with TakeValue it would fall through to WhyNoForm and end up in the
        // log. Returning 0 with an empty reason is what keeps HandleAdminMessage from calling
        // RefuseCommand.
        Cursor l_password = r_cursor;
        if (l_password.Take(l_pKey, '.')) {
            return 0;
        }
    }
    using BanList = void (CServerTavApp::*)(const CTavString&);
    const std::pair<const char*, BanList> l_bans[] = {
        {"BanName", &CServerTavApp::AddPlayerNameBan},
        {"BanIP", &CServerTavApp::AddAddressBan},
        {"UnBanName", &CServerTavApp::RemovePlayerNameBan},
        {"UnBanIP", &CServerTavApp::RemoveAddressBan},
    };
    for (const auto& [l_pKey, l_pChange] : l_bans) {
        if (r_cursor.TakeValue(l_pKey, '.', l_sValue)) {
            (l_pApp->*l_pChange)(l_sValue);
            return 1;
        }
    }
    if (r_cursor.TakeValue("SessionName", '.', l_sValue)) {
        l_pLayer->SetServerName(l_sValue);
        return 1;
    }
    if (r_cursor.TakeValue("Say", ' ', l_sValue)) {
        // The administrators and the players are separate groups, so the line is sent once to
        // each. It is sent in server mode with no object as the speaker.
        r_message.SendChatMessage(QD_CHAT_MODE_SERVER, QD_INVALID_OBJECT_ID, l_sValue,
                                  static_cast<uint32_t>(QD_PLAYER_GROUP_SERVER_ADMINS), CTavString());
        r_message.SendChatMessage(QD_CHAT_MODE_SERVER, QD_INVALID_OBJECT_ID, l_sValue,
                                  static_cast<uint32_t>(QD_PLAYER_GROUP_PLAYERS), CTavString());
        return 1;
    }
    r_sWhy = WhyNoForm(r_cursor.text, {{"Boot", '.'}, {"Ban", '.'}, {"BanName", '.'}, {"BanIP", '.'},
                                       {"UnBanName", '.'}, {"UnBanIP", '.'}, {"SessionName", '.'}, {"Say", ' '}});
    return 0;
}

// Whether a section and a key name a setting an administrator may change.
bool IsSettingName(CQDPlayOptions& r_options, const CTavString& a_sSection, const CTavString& a_sKey)
{
    if (r_options.FindOption(a_sSection, a_sKey) > 0) {
        return true;
    }
    if (a_sSection == "AutoSave") {
        return a_sKey == "AtIntervals";
    }
    return a_sSection == "PlayOptions" &&
           (a_sKey == "ELC" || a_sKey == "ILR" || a_sKey == "OnePartyOnly" || a_sKey == "ReloadWhenEmpty");
}

// Setting lines, one after another while each splits into a section, a key and a value and
// names a setting; the first line that does not ends the command.
int RunSettingLines(CQDSMessage& r_message, const CTavString& a_sText, CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp->GetServerOptions();
    CNetworkLayer* l_pLayer = Layer(l_pApp);
    int l_nResult = 0;
    CTavString l_sRest = a_sText;
    while (!l_sRest.IsEmpty()) {
        CTavString l_sSection;
        CTavString l_sKey;
        CTavString l_sValue;
        const int l_nParts = CQDSMessage::SplitAdminSettingLine(
            l_sRest.CStr(), static_cast<uint32_t>(l_sRest.GetLength()), l_sSection, l_sKey, l_sValue);
        if (l_nParts != 3) {
            r_sWhy = l_nParts == 2 && IsSettingName(*l_pOptions, l_sSection, l_sKey)
                         ? Why("%s needs a space and a value", l_sSection + CTavString(".") + l_sKey)
                         : CTavString(kUnknownCommand);
            break;
        }
        // The split leaves the following lines in the value. For "PlayOptions.ELC 1", a line break
        // and "PlayOptions.ILR 0", the value is "1" with the second line behind it: the part up to
        // the break is applied now, and the part after it becomes l_sRest for the next round. A
        // final line break leaves an empty rest and ends the loop without a refusal.
        const int l_nLineEnd = l_sValue.Find('\n');
        const CTavString l_sLineValue = l_nLineEnd >= 0 ? l_sValue.Left(l_nLineEnd) : l_sValue;
        const int32_t l_nNumber = LeadingNumber(l_sLineValue);
        const int32_t l_nIndex = l_pOptions->FindOption(l_sSection, l_sKey);
        if (l_nIndex > 0 && l_pOptions->m_lstOptions[l_nIndex].m_pValue != nullptr) {
            // A flag becomes 1 only when its value begins with '1', so "true" gives 0. Other
            // options take the leading number, and text without one gives 0.
            l_pOptions->m_nLeadingValues[0] |= kSettingsChanged;
            *l_pOptions->m_lstOptions[l_nIndex].m_pValue =
                l_pOptions->m_lstOptions[l_nIndex].m_nKind == kFlag ? (l_sLineValue[0] == '1' ? 1 : 0) : l_nNumber;
            // These two settings are also kept outside the option entry, in the network layer and
            // in m_bAllowLocalChars, and must be passed on or the copies would differ from the
            // option.
            if (l_sSection == "JoiningRestrictions" && l_sKey == "MaxPlayers") {
                l_pLayer->SetMaxPlayers(l_nNumber);
            } else if (l_sSection == "JoiningRestrictions" && l_sKey == "AllowLocal") {
                l_pOptions->m_bAllowLocalChars = l_nNumber;
            }
        } else if (l_sSection == "PlayOptions" && l_sKey == "ELC") {
            l_pOptions->m_bEnforceLegalCharacters = l_nNumber;
        } else if (l_sSection == "PlayOptions" && l_sKey == "ILR") {
            l_pOptions->m_bItemLevelRestrictions = l_nNumber;
        } else if (l_sSection == "PlayOptions" && l_sKey == "OnePartyOnly") {
            l_pOptions->m_bOnePartyOnly = l_nNumber;
        } else if (l_sSection == "PlayOptions" && l_sKey == "ReloadWhenEmpty") {
            l_pApp->SetReloadModuleWhenEmpty(l_nNumber != 0);
        } else {
            // The name is cut to 64 characters, so the reason stays within the 120 that
            // RefuseCommand shows: 11 for the prefix, 64 for the name and 3 for the dots make 78.
            r_sWhy = CTavString(kNoSettingPrefix) + Shown(l_sSection + CTavString(".") + l_sKey, kMaxShownValue);
            break;
        }
        // Each applied line is repeated to the whole group of administrators and not just to the
        // sender, so that their clients all learn the new value.
        r_message.SendAdminReply(QD_PLAYER_GROUP_SERVER_ADMINS,
                                 l_sSection + CTavString(".") + l_sKey + CTavString(" ") + l_sLineValue);
        l_nResult = 1;
        l_sRest = l_nLineEnd >= 0 ? l_sValue.SubString(l_nLineEnd + 1) : CTavString();
    }
    // Tells the sender where a command of several lines stopped. With this ending an unknown
    // command no longer equals kUnknownCommand, so NamesNoCommand lets the reply go out; a reason
    // that begins with kNoSettingPrefix is still recognised and only logged.
    if (l_nResult != 0 && !r_sWhy.IsEmpty()) {
        r_sWhy = r_sWhy + CTavString("; that line and the lines after it were not applied");
    }
    return l_nResult;
}

// The first three sections are final: once the section name is taken, the text is not tried as a
// setting any more. What remains is read as the autosave interval, the difficulty or setting
// lines, in that order, and all of these need the server options.
int RunCommand(CQDSMessage& r_message, int32_t a_nPlayerId, Cursor& r_cursor, CTavString& r_sWhy)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (r_cursor.Take("ServerStatus", '.')) {
        return RunStatusCommand(r_message, a_nPlayerId, r_cursor, r_sWhy);
    }
    if (r_cursor.Take("Module", '.')) {
        return RunModuleCommand(r_cursor, r_sWhy);
    }
    if (r_cursor.Take("Control", '.')) {
        return RunControlCommand(r_message, r_cursor, r_sWhy);
    }
    CQDPlayOptions* l_pOptions = l_pApp->GetServerOptions();
    if (l_pOptions == nullptr) {
        r_sWhy = CTavString("the server has no settings");
        return 0;
    }
    CTavString l_sValue;
    {
        // Works on a copy because two steps must both succeed. If "AutoSave." were taken from
        // r_cursor and the second step then failed, RunSettingLines would get a line that has lost
        // its section.
        Cursor l_autoSave = r_cursor;
        if (l_autoSave.Take("AutoSave", '.') && l_autoSave.TakeValue("AtIntervals", ' ', l_sValue)) {
            l_pOptions->m_nInterval = LeadingNumber(l_sValue);
            // An interval of 0, or a value without a leading number, switches saving at intervals
            // off; any other number switches it on.
            l_pOptions->m_bAtIntervals = l_pOptions->m_nInterval != 0 ? 1 : 0;
            return 1;
        }
    }
    if (r_cursor.TakeValue("Difficulty", ' ', l_sValue)) {
        const int32_t l_nDifficulty = LeadingNumber(l_sValue);
        // The digit test is needed besides the range: LeadingNumber turns "hard" into 0 and "3x"
        // into 3, and both would otherwise pass as valid levels.
        if (!IsAllDigits(l_sValue) || l_nDifficulty < 0 || l_nDifficulty > 4) {
            r_sWhy = Why("the difficulty is 0 to 4, not %s", l_sValue);
            return 0;
        }
        // What is sent on is the result of SetDifficultyLevel and not the number that was asked
        // for.
        r_message.SendDMDifficulty(l_pOptions->SetDifficultyLevel(l_nDifficulty, 0));
        return 1;
    }
    // Reached when TakeValue found the keyword without a usable value: "Difficulty" alone, with
    // just the space, or with more than 256 characters. Other words that begin the same way go on
    // to the setting lines.
    if (r_cursor.text == "Difficulty" || (r_cursor.text.GetLength() > 10 && r_cursor.text.Left(11) == "Difficulty ")) {
        r_sWhy = WhyNoForm(r_cursor.text, {{"Difficulty", ' '}});
        return 0;
    }
    return RunSettingLines(r_message, r_cursor.text, r_sWhy);
}

}  // namespace qdsmessage_admin

// Returns 1 when a command was at least partly carried out and 0 otherwise. A message of another
// type, or from a connection not marked as administrator, is dropped with no reply and no log
// line. The full text is kept beside the cursor, since the cursor is consumed while a refusal has
// to quote the whole command.
int CQDSMessage::HandleAdminMessage(int32_t a_nPlayerId, const uint8_t* a_pBuffer, uint32_t a_nLength)
{
    using namespace qdsmessage_admin;
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = Layer(l_pApp);
    if (a_pBuffer == nullptr || a_nLength == 0 || a_pBuffer[0] != 's' || l_pLayer == nullptr) {
        return 0;
    }
    CNetworkPlayerInfo* l_pInfo = l_pLayer->GetPlayerInfo(a_nPlayerId);
    if (l_pInfo == nullptr || !l_pInfo->m_bIsAdministrator) {
        return 0;
    }
    // The text travels without terminator; a line no honest client writes is refused whole.
    const uint32_t l_nTextLength = a_nLength - 1;
    // At most one character more than the limit is copied, so an oversized message does not cost
    // its full size in memory; what is copied is ample for the 120 characters a refusal quotes.
    const CTavString l_sText(reinterpret_cast<const char*>(a_pBuffer + 1),
                             static_cast<int>(std::min(l_nTextLength, kMaxLineLength + 1)));
    bool l_bHostile = l_nTextLength > kMaxLineLength;
    // Starts at 1 to skip the type letter. Line breaks pass because setting lines are separated by
    // them, and tabs pass too; a carriage return does not. Zero bytes are refused as well, which
    // matters to the helpers above that read a text up to its first zero.
    for (uint32_t i = 1; !l_bHostile && i < a_nLength; ++i) {
        l_bHostile = a_pBuffer[i] < 0x20 && a_pBuffer[i] != '\n' && a_pBuffer[i] != '\t';
    }
    if (l_bHostile) {
        CTavString l_sWhy;
        l_sWhy.Format("the command is not a line of text (%u bytes)", l_nTextLength);
        RefuseCommand(*this, a_nPlayerId, l_sText, l_sWhy);
        return 0;
    }
    Cursor l_cursor{l_sText};

    // An echo is answered at once; whatever follows it is tried as a command, and when it is none
    // the echo was the whole answer.
    const bool l_bEcho = l_cursor.text.GetLength() >= 4 && l_cursor.text.Left(4) == "Echo";
    if (l_bEcho) {
        // The reply leaves out five characters, the word and the one behind it, while the cursor
        // drops just four. "Echo hi" is answered with "hi", and " hi" is then tried as a command;
        // its leading blank keeps it from matching a section.
        SendAdminReply(a_nPlayerId, l_cursor.text.GetLength() > 5 ? l_cursor.text.SubString(5) : CTavString());
        l_cursor.text = l_cursor.text.SubString(4);
    }
    CTavString l_sWhy;
    const int l_nResult = RunCommand(*this, a_nPlayerId, l_cursor, l_sWhy);
    // The reason after an echo is dropped entirely, so it is not logged either. An empty reason
    // with result 0 is also silent, as for the password requests.
    if (!l_sWhy.IsEmpty() && !l_bEcho) {
        RefuseCommand(*this, a_nPlayerId, l_sText, l_sWhy);
    }
    return l_nResult;
}
