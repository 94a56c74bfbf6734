// Remote administration: the requests to the server and its replies into the client's status
// record. Nothing here knows the client application: the record and the connection requests go to
// are given (the console commands and the client's own connection: clientadmin_commands.cpp).
#include "clientapp/clientadmin.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "lumarin/consolefunc.h"

namespace clientadmin_cpp {

// Screen rows for the banned list, both ends included: 3 to 29 gives 27 rows. A 28th name gets no
// row, but it still reaches the status record and the printed output, which take the whole list.
constexpr int kFirstListRow = 3;
constexpr int kLastListRow = 29;
constexpr float kListSeconds = 20.0f;
// A row is cleared with a string shown for this long. It need not last like the 20 seconds of a
// name, as its work is done once it has replaced the old string.
constexpr float kClearSeconds = 1.0f;

// Writes by length through fwrite, so a percent sign or a zero byte in a text from the server goes
// out as it stands and is not taken for a format or an end. The flush brings the line out at once
// even when stdout is a file or a pipe, where it would otherwise wait in the buffer.
void Print(const std::string& a_sText)
{
    std::fwrite(a_sText.data(), 1, a_sText.size(), stdout);
    std::fflush(stdout);
}

// The decimal number at the start of a text, as atoi reads it; held within 32 bits.
int32_t LeadingNumber(const std::string& a_sText)
{
    // Blanks and tabs are skipped, one sign is taken, then digits are read up to the first other
    // character: " -12x" gives -12, while "abc" and an empty text give 0. HandleSettingLines
    // relies on this stop, as its text may carry further lines after the number.
    size_t i = 0;
    while (i < a_sText.size() && (a_sText[i] == ' ' || a_sText[i] == '\t')) {
        ++i;
    }
    bool l_bNegative = false;
    if (i < a_sText.size() && (a_sText[i] == '-' || a_sText[i] == '+')) {
        l_bNegative = a_sText[i] == '-';
        ++i;
    }
    int64_t l_nValue = 0;
    for (; i < a_sText.size() && a_sText[i] >= '0' && a_sText[i] <= '9'; ++i) {
        l_nValue = l_nValue * 10 + (a_sText[i] - '0');
        // Held at the limit after each digit, so a long row of digits cannot overflow the 64-bit
        // sum. A negative number may reach one further, because INT32_MIN has no positive twin:
        // "-2147483648" is held at 2147483648 and negated, while "2147483648" becomes 2147483647.
        if (l_nValue > INT32_MAX) {
            l_nValue = static_cast<int64_t>(INT32_MAX) + (l_bNegative ? 1 : 0);
        }
    }
    return static_cast<int32_t>(l_bNegative ? -l_nValue : l_nValue);
}

// Without a line feed the whole text is the first line. Text settings and the printed line need
// this cut, since the rest of a reply runs on into the settings that follow.
std::string FirstLine(const std::string& a_sText)
{
    const size_t l_nBreak = a_sText.find('\n');
    return l_nBreak == std::string::npos ? a_sText : a_sText.substr(0, l_nBreak);
}

}  // namespace clientadmin_cpp

// ---- The status record ------------------------------------------------------------------------

CQDServerSettings::CQDServerSettings()
{
    // Slot 0 is a placeholder with no field to write to. It lets FindSetting answer 0 for "not
    // found", so a real setting has an index from 1 upwards.
    m_aSettings[0] = {"Undefined", "UndefinedOption", nullptr, nullptr, 0};
    // Each row ties a section and an option word to the field it fills: flags and numbers through
    // the first pointer, texts through the second, and the kind tells HandleSettingLines which to
    // use. The pointers aim at this object's own fields, so the table is right only for the object
    // that built it.
    const Setting l_aListed[] = {
        {kSettingsSection, "AllowLocal", &m_bAllowLocal, nullptr, kKindFlag},
        {kSettingsSection, "ELC", &m_bEnforceLegalCharacters, nullptr, kKindFlag},
        {kSettingsSection, "ILR", &m_bItemLevelRestrictions, nullptr, kKindFlag},
        {kSettingsSection, "OnePartyOnly", &m_bOnePartyOnly, nullptr, kKindFlag},
        {kSettingsSection, "PauseAndPlay", &m_bPauseAndPlay, nullptr, kKindFlag},
        {kSettingsSection, "ReloadWhenEmpty", &m_bReloadWhenEmpty, nullptr, kKindFlag},
        {kSettingsSection, "PostGameToInternet", &m_bPostGameToInternet, nullptr, kKindFlag},
        {kSettingsSection, "Difficulty", &m_nDifficulty, nullptr, kKindNumber},
        {kSettingsSection, "AtIntervals", &m_nAutoSaveInterval, nullptr, kKindNumber},
        {kSettingsSection, "MinLevel", &m_nMinLevel, nullptr, kKindNumber},
        {kSettingsSection, "MaxLevel", &m_nMaxLevel, nullptr, kKindNumber},
        {kSettingsSection, "MaxPlayers", &m_nMaxPlayers, nullptr, kKindNumber},
        {kSettingsSection, "GameType", nullptr, &m_sGameType, kKindText},
        {kSettingsSection, "GetPVP", nullptr, &m_sPVP, kKindText},
        {kSettingsSection, "SessionName", nullptr, &m_sSessionName, kKindText},
    };
    // The 15 rows go to slots 1 to 15, so the table needs 16 places with the placeholder. A row
    // added above needs one place more, and kSettingCount must cover it or FindSetting would not
    // reach it.
    int i = 1;
    for (const Setting& r_setting : l_aListed) {
        m_aSettings[i++] = r_setting;
    }
}

// Both words must match exactly, case included, and the first match wins. The 0 returned for an
// unknown pair is what ends the reading in HandleSettingLines.
int CQDServerSettings::FindSetting(const std::string& a_sSection, const std::string& a_sOption) const
{
    for (int i = 1; i < kSettingCount; ++i) {
        const Setting& r_entry = m_aSettings[i];
        if (r_entry.m_pSection != nullptr && r_entry.m_pOption != nullptr && a_sSection == r_entry.m_pSection &&
            a_sOption == r_entry.m_pOption) {
            return i;
        }
    }
    return 0;
}

// ---- Requests ---------------------------------------------------------------------------------

CQDClientAdmin::CQDClientAdmin(CQDServerSettings* a_pSettings) : m_pSettings(a_pSettings) {}

// The record belongs to whoever made this object and may be null; HandleReply tests for that
// before it touches a field.
CQDServerSettings* CQDClientAdmin::Settings() const
{
    return m_pSettings;
}

// The Send methods all end here. The text is remembered first, whether or not it can leave. The
// result is 1 only when a sender is set and reports non-zero, so it means "handed over", not
// "carried out by the server".
int CQDClientAdmin::SendRequest(const std::string& a_sText)
{
    m_sLastSent = a_sText;
    // The admin channel's direction letter goes first; the text travels without terminator.
    std::string l_sFrame;
    l_sFrame.reserve(a_sText.size() + 1);
    // The small "s" marks the way to the server; HandleReply takes only texts that begin with a
    // capital "S". "ServerStatus.GetBannedList" leaves as "sServerStatus.GetBannedList", 27 bytes.
    l_sFrame += 's';
    l_sFrame += a_sText;
    const auto* l_pBytes = reinterpret_cast<const uint8_t*>(l_sFrame.data());
    const auto l_nLength = static_cast<uint32_t>(l_sFrame.size());
    if (m_sender) {
        return m_sender(l_pBytes, l_nLength) != 0 ? 1 : 0;
    }
    // Without a connection to hand it to, nothing leaves.
    return 0;
}

// The id is written in decimal and filled with zeros to eight places: the word "Boot" with id 5
// gives "Control.Boot. 00000005". The point and blank after the word belong to the form, and
// SendWithText builds the same one.
int CQDClientAdmin::SendWithNumber(const char* a_pWord, uint32_t a_nPlayerId)
{
    char l_aText[64];
    std::snprintf(l_aText, sizeof(l_aText), "%s.%s. %08i", "Control", a_pWord, static_cast<int>(a_nPlayerId));
    return SendRequest(l_aText);
}

// An empty text is not refused: the request then ends in the blank after the word. With a text it
// reads like "Control.BanName. Somebody".
int CQDClientAdmin::SendWithText(const char* a_pWord, const std::string& a_sText)
{
    return SendRequest(std::string("Control.") + a_pWord + ". " + a_sText);
}

int CQDClientAdmin::SendBoot(uint32_t a_nPlayerId) { return SendWithNumber("Boot", a_nPlayerId); }
int CQDClientAdmin::SendBan(uint32_t a_nPlayerId) { return SendWithNumber("Ban", a_nPlayerId); }
int CQDClientAdmin::SendBanName(const std::string& a_sName) { return SendWithText("BanName", a_sName); }
int CQDClientAdmin::SendBanIP(const std::string& a_sAddress) { return SendWithText("BanIP", a_sAddress); }
int CQDClientAdmin::SendUnBanName(const std::string& a_sName) { return SendWithText("UnBanName", a_sName); }
int CQDClientAdmin::SendUnBanIP(const std::string& a_sAddress) { return SendWithText("UnBanIP", a_sAddress); }

// SendRequest stores the full text in m_sLastSent, so the replacement below has to follow the
// send. Placed before it, the send would write the password back into the field.
int CQDClientAdmin::SendAdminPassword(const std::string& a_sPassword)
{
    const int l_nSent = SendWithText("SAPass", a_sPassword);
    // A password is kept nowhere, not even as the last request.
    m_sLastSent = "Control.SAPass. ";
    return l_nSent;
}

// Keeps the same order as SendAdminPassword: send first, then replace the remembered text by the
// bare words.
int CQDClientAdmin::SendGameMasterPassword(const std::string& a_sPassword)
{
    const int l_nSent = SendWithText("GMPass", a_sPassword);
    m_sLastSent = "Control.GMPass. ";
    return l_nSent;
}

// The list itself arrives later through HandleReply, which stores, posts and prints it. The result
// here tells only whether the request was handed over.
int CQDClientAdmin::SendGetBannedList() { return SendRequest("ServerStatus.GetBannedList"); }

// ---- Replies ----------------------------------------------------------------------------------

int CQDClientAdmin::SplitAdminText(const char* a_pText, uint32_t a_nLength, std::string& r_sFirst,
                                   std::string& r_sSecond, std::string& r_sRest)
{
    // The outputs are emptied first and filled only once a form is accepted, so a caller that gets
    // 0 finds all three empty. The accepted forms are "A" (1), "A.B" (2) and "A.B rest" (3);
    // "A.B.C", "A." and "A.B " give 0, as does a null text.
    r_sFirst.clear();
    r_sSecond.clear();
    r_sRest.clear();
    if (a_pText == nullptr) {
        return 0;
    }
    // This is a view and not a copy. The input must therefore not lie inside one of the output
    // strings, which have just been emptied; HandleSettingLines passes a separate copy for this
    // reason.
    const std::string_view l_sText(a_pText, a_nLength);
    size_t l_nPoint = 0;
    // A blank before the first point rules the text out, so "Hello there.x" gives 0 and is not
    // read as a first word with a blank in it.
    while (l_nPoint < l_sText.size() && l_sText[l_nPoint] != '.') {
        if (l_sText[l_nPoint] == ' ') {
            return 0;
        }
        ++l_nPoint;
    }
    if (l_nPoint == l_sText.size()) {
        r_sFirst.assign(l_sText);
        return r_sFirst.empty() ? 0 : 1;
    }
    size_t l_nBlank = l_nPoint + 1;
    // A second point is refused only up to the blank. After it, points are part of the rest: "A.B
    // 1.5" gives the rest "1.5".
    while (l_nBlank < l_sText.size() && l_sText[l_nBlank] != ' ') {
        if (l_sText[l_nBlank] == '.') {
            return 0;
        }
        ++l_nBlank;
    }
    const std::string l_sFirst(l_sText.substr(0, l_nPoint));
    const std::string l_sSecond(l_sText.substr(l_nPoint + 1, l_nBlank - l_nPoint - 1));
    if (l_nBlank == l_sText.size()) {
        if (l_sSecond.empty()) {
            return 0;
        }
        r_sFirst = l_sFirst;
        r_sSecond = l_sSecond;
        return 2;
    }
    // Two words and a blank with nothing behind it count as malformed here. The server does send
    // such texts for empty lists and empty settings, so HandleReply and HandleSettingsList handle
    // that form themselves.
    if (l_nBlank + 1 == l_sText.size()) {
        return 0;
    }
    r_sFirst = l_sFirst;
    r_sSecond = l_sSecond;
    r_sRest.assign(l_sText.substr(l_nBlank + 1));
    return 3;
}

void CQDClientAdmin::PostBannedList(const std::string& a_sText)
{
    using namespace clientadmin_cpp;
    // Names fill the rows from the top and an empty line uses up no row. For "A\n\nB" row 3 gets
    // A, row 4 gets B and rows 5 to 29 are cleared, so a short list leaves nothing of a longer one
    // standing.
    int l_nRow = kFirstListRow;
    size_t l_nPos = 0;
    while (l_nRow <= kLastListRow && l_nPos < a_sText.size()) {
        const size_t l_nBreak = a_sText.find('\n', l_nPos);
        // The last line need not end in a break; it is a name all the same.
        const size_t l_nEnd = l_nBreak == std::string::npos ? a_sText.size() : l_nBreak;
        if (l_nEnd > l_nPos) {
            PostString(a_sText.substr(l_nPos, l_nEnd - l_nPos).c_str(), 0, l_nRow, kListSeconds);
            ++l_nRow;
        }
        if (l_nBreak == std::string::npos) {
            break;
        }
        l_nPos = l_nBreak + 1;
    }
    // A posted string replaces only the strings its columns overlap, so a clearing string must
    // cover at least the first column: an empty one would leave the old name standing.
    for (; l_nRow <= kLastListRow; ++l_nRow) {
        PostString(" ", 0, l_nRow, kClearSeconds);
    }
}

// Stores one setting after another from lines of the form "Section.Option value". The three texts
// are taken by value because they are overwritten for each line. Reading stops at the first
// unknown setting or line of another form, and what follows is not looked at. The result is 1 when
// at least one setting was stored.
int CQDClientAdmin::HandleSettingLines(CQDServerSettings& r_settings, std::string a_sFirst, std::string a_sSecond,
                                       std::string a_sRest)
{
    using namespace clientadmin_cpp;
    int l_nStored = 0;
    for (;;) {
        const int l_nIndex = r_settings.FindSetting(a_sFirst, a_sSecond);
        if (l_nIndex == 0) {
            break;
        }
        const CQDServerSettings::Setting& r_entry = r_settings.m_aSettings[l_nIndex];
        const std::string l_sLine = FirstLine(a_sRest);
        r_settings.m_nFlags |= CQDServerSettings::kFlagSetting;
        // a_sRest still holds the following lines. A flag looks only at the first character and a
        // number stops at the line feed, but a text must use l_sLine or it would swallow the next
        // settings. A flag becomes 1 only for a leading "1"; "true" and an empty value give 0.
        if (r_entry.m_nKind == CQDServerSettings::kKindFlag && r_entry.m_pValue != nullptr) {
            *r_entry.m_pValue = !a_sRest.empty() && a_sRest[0] == '1' ? 1 : 0;
        } else if (r_entry.m_nKind == CQDServerSettings::kKindNumber && r_entry.m_pValue != nullptr) {
            *r_entry.m_pValue = LeadingNumber(a_sRest);
        } else if (r_entry.m_nKind == CQDServerSettings::kKindText && r_entry.m_pText != nullptr) {
            *r_entry.m_pText = CTavString(l_sLine.c_str());
        }
        ++l_nStored;
        Print(":: " + a_sFirst + "." + a_sSecond + " " + l_sLine + "\n");
        const size_t l_nBreak = a_sRest.find('\n');
        if (l_nBreak == std::string::npos) {
            break;
        }
        // The copy is needed because SplitAdminText empties a_sRest before it reads its input.
        // Only a line with all three parts carries the loop on.
        const std::string l_sNext = a_sRest.substr(l_nBreak + 1);
        if (SplitAdminText(l_sNext.data(), static_cast<uint32_t>(l_sNext.size()), a_sFirst, a_sSecond, a_sRest) != 3) {
            break;
        }
    }
    return l_nStored > 0 ? 1 : 0;
}

// Each line is passed on alone, without its line feed. HandleSettingLines then stores at most one
// setting per call, and an unknown key costs only its own line instead of ending the whole list.
int CQDClientAdmin::HandleSettingsList(CQDServerSettings& r_settings, const std::string& a_sRest)
{
    // The server lists its settings as "key value" lines after "ServerStatus.GetSettings"; each
    // line reads as the setting "GetSettings.key value".
    int l_nStored = 0;
    size_t l_nPos = 0;
    while (l_nPos < a_sRest.size()) {
        const size_t l_nBreak = a_sRest.find('\n', l_nPos);
        const size_t l_nEnd = l_nBreak == std::string::npos ? a_sRest.size() : l_nBreak;
        const std::string l_sLine = a_sRest.substr(l_nPos, l_nEnd - l_nPos);
        // A text setting the server has no words for comes as "key " with nothing after it.
        const size_t l_nBlank = l_sLine.find(' ');
        // Cut at the first blank here rather than by SplitAdminText, so that "SessionName " stores
        // an empty name. "MaxPlayers 8" becomes the option MaxPlayers with the value 8. A line
        // without a blank, or with one in first place, has no key and is passed over.
        if (l_nBlank != std::string::npos && l_nBlank > 0) {
            l_nStored += HandleSettingLines(r_settings, CQDServerSettings::kSettingsSection,
                                            l_sLine.substr(0, l_nBlank), l_sLine.substr(l_nBlank + 1));
        }
        if (l_nBreak == std::string::npos) {
            break;
        }
        l_nPos = l_nBreak + 1;
    }
    return l_nStored > 0 ? 1 : 0;
}

// Returns 1 when the reply was understood and stored, and 0 for another channel, a missing record,
// a malformed text or unknown words. The text is read by its length and needs no terminator.
int CQDClientAdmin::HandleReply(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    using namespace clientadmin_cpp;
    if (a_pBytes == nullptr || a_nLength == 0 || a_pBytes[0] != 'S') {
        return 0;
    }
    CQDServerSettings* l_pSettings = Settings();
    if (l_pSettings == nullptr) {
        return 0;
    }
    CQDServerSettings& r_settings = *l_pSettings;
    std::string l_sFirst;
    std::string l_sSecond;
    std::string l_sRest;
    const char* l_pText = reinterpret_cast<const char*>(a_pBytes + 1);
    int l_nParts = SplitAdminText(l_pText, a_nLength - 1, l_sFirst, l_sSecond, l_sRest);
    // The server sends an empty list as its two words and a blank with nothing after it; such a
    // reply is an empty list, not a malformed one (a mode reply of that form stays malformed).
    if (l_nParts == 0 && a_nLength >= 2 && l_pText[a_nLength - 2] == ' ' &&
        SplitAdminText(l_pText, a_nLength - 2, l_sFirst, l_sSecond, l_sRest) == 2 &&
        (l_sFirst == "ServerStatus" || l_sFirst == "Module") &&
        (l_sSecond == "ModuleList" || l_sSecond == "BannedList" || l_sSecond == "CharactervaultList" ||
         l_sSecond == "PlayerList" || l_sSecond == "PortalList" || l_sSecond == "SavegameList")) {
        // For "SServerStatus.BannedList " the first split fails on the last blank. Without that
        // blank the second split finds two words, and the reply counts as a list with nothing in
        // it: the record is emptied and the screen rows are cleared.
        l_nParts = 2;
    } else if (l_nParts == 0) {
        // The second split may have filled the words before they failed the test of names, so they
        // are emptied again and no half-accepted reply is carried on.
        l_sFirst.clear();
        l_sSecond.clear();
        l_sRest.clear();
    }
    // Two parts are enough: a list or a mode without a rest stores an empty text.
    if (l_nParts >= 2 && l_sFirst == "ServerStatus") {
        if (l_sSecond == "Idle") {
            r_settings.m_nMode = CQDServerSettings::kModeIdle;
            r_settings.m_nFlags |= CQDServerSettings::kFlagMode;
            Print(":: Server mode: Idle.\n");
            return 1;
        }
        // Both words bring the module's name as their rest and differ only in the mode they set.
        if (l_sSecond == "ModuleLoaded" || l_sSecond == "ModuleRunning") {
            const bool l_bRunning = l_sSecond == "ModuleRunning";
            r_settings.m_nMode = l_bRunning ? CQDServerSettings::kModeModuleRunning : CQDServerSettings::kModeModuleLoaded;
            r_settings.m_nFlags |= CQDServerSettings::kFlagMode;
            Print(l_bRunning ? ":: Server mode: Module Running.\n" : ":: Server mode: Module Loaded.\n");
            r_settings.m_sModuleName = l_sRest;
            return 1;
        }
        if (l_sSecond == "ModuleList") {
            r_settings.m_sModuleList = l_sRest;
            r_settings.m_nFlags |= CQDServerSettings::kFlagModuleList;
            Print(":: Server module list: " + l_sRest + "\n");
            return 1;
        }
        if (l_sSecond == "BannedList") {
            r_settings.m_sBannedList = l_sRest;
            r_settings.m_nFlags |= CQDServerSettings::kFlagBannedList;
            PostBannedList(l_sRest);
            Print(":: Server banned list ::\n" + l_sRest + "\n");
            return 1;
        }
        if (l_sSecond == "CharactervaultList") {
            r_settings.m_sVaultList = l_sRest;
            r_settings.m_nFlags |= CQDServerSettings::kFlagVaultList;
            Print(":: Server character vault list: " + l_sRest + ".\n");
            return 1;
        }
        if (l_sSecond == "PlayerList") {
            r_settings.m_sPlayerList = l_sRest;
            r_settings.m_nFlags |= CQDServerSettings::kFlagPlayerList;
            Print(":: Server player list ::\n" + l_sRest + "\n");
            return 1;
        }
        if (l_sSecond == "PortalList") {
            r_settings.m_sPortalList = l_sRest;
            r_settings.m_nFlags |= CQDServerSettings::kFlagPortalList;
            Print(":: Server portal list ::\n" + l_sRest + "\n");
            return 1;
        }
        // The server sends the saved-game list under its status word too.
        if (l_sSecond == "SavegameList") {
            r_settings.m_sSavegameList = l_sRest;
            r_settings.m_nFlags |= CQDServerSettings::kFlagSavegameList;
            Print(":: Module savegame list: " + l_sRest + ".\n");
            return 1;
        }
        // The one status word whose result comes from further in: a settings list without a single
        // known key gives 0.
        if (l_sSecond == "GetSettings") {
            return HandleSettingsList(r_settings, l_sRest);
        }
    }
    // The saved-game list is accepted under the word "Module" as well. Both ways fill the same
    // field and raise the same flag, so a change to one belongs in the other.
    if (l_nParts >= 2 && l_sFirst == "Module" && l_sSecond == "SavegameList") {
        r_settings.m_sSavegameList = l_sRest;
        r_settings.m_nFlags |= CQDServerSettings::kFlagSavegameList;
        Print(":: Module savegame list: " + l_sRest + ".\n");
        return 1;
    }
    // What is left is read as "Section.Option value", perhaps with more such lines after it.
    // Status words not handled above come here too when they have a rest, and are refused unless
    // the table knows them.
    if (l_nParts == 3) {
        return HandleSettingLines(r_settings, l_sFirst, l_sSecond, l_sRest);
    }
    return 0;
}
