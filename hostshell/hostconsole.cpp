/*
 * Lets an operator run the server from a terminal, through the same panel methods the window uses.
 * Poll reads what has arrived, cuts it into lines and hands each to HandleLine; the answers go out
 * through Write. Errors and yes/no questions use the same output and the same input buffer, so an
 * answer is simply the next line. Input is turned from the terminal's character set into the code
 * page's bytes before the panel sees it, and Write does the reverse.
 */
#include "hostshell/hostconsole.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "platform/codepage.h"
#include "tavbase/tavbase.h"

namespace host_console {

// A line longer than this is cut: nothing the console takes needs more.
constexpr size_t kMaxLine = 4096;

// Blanks alone give an empty string. The carriage return is included so that lines ending in CR LF
// work as well.
std::string Trim(const std::string& a_sText)
{
    const size_t l_nStart = a_sText.find_first_not_of(" \t\r");
    if (l_nStart == std::string::npos) {
        return std::string();
    }
    const size_t l_nEnd = a_sText.find_last_not_of(" \t\r");
    return a_sText.substr(l_nStart, l_nEnd - l_nStart + 1);
}

}  // namespace host_console

using namespace host_console;

CHostConsole::CHostConsole(int a_hInput, std::FILE* a_pOutput)
    : m_hInput(a_hInput), m_pOutput(a_pOutput), m_sCharset(qdv::codepage::TerminalCharset())
{
}

// Without a panel the language is 0, so Write also works before one is set.
int32_t CHostConsole::Language()
{
    return m_pPanel != nullptr ? m_pPanel->GetLanguage() : 0;
}

void CHostConsole::Write(const std::string& a_sText)
{
    if (m_pOutput != nullptr) {
        // The console's own words are ASCII, which every code page and terminal shares.
        const std::string l_sText = qdv::codepage::ToCharset(a_sText, Language(), m_sCharset);
        std::fwrite(l_sText.data(), 1, l_sText.size(), m_pOutput);
        // Flushed each time because the question in AskYesNo ends without a line break and could
        // otherwise stay in the buffer while the console waits for the answer.
        std::fflush(m_pOutput);
    }
}

// Waits up to a_nWaitMs and reads at most once, up to 1024 bytes. True means that reading can go
// on, even if nothing came; false means that the input has ended or that poll failed.
bool CHostConsole::Fill(int a_nWaitMs)
{
    if (m_bInputEnded || m_hInput < 0) {
        return false;
    }
    pollfd l_poll{m_hInput, POLLIN, 0};
    const int l_nReady = ::poll(&l_poll, 1, a_nWaitMs);
    // A timeout or a signal during the wait is no failure: the caller may simply try again.
    if (l_nReady <= 0) {
        return l_nReady == 0 || errno == EINTR;
    }
    char l_aBuffer[1024];
    const ssize_t l_nRead = ::read(m_hInput, l_aBuffer, sizeof(l_aBuffer));
    // Zero bytes mean the end of the input. That and a read error are final: m_bInputEnded stops
    // later reads, while a signal only asks for another try.
    if (l_nRead <= 0) {
        if (l_nRead < 0 && errno == EINTR) {
            return true;
        }
        m_bInputEnded = true;
        return false;
    }
    m_sBuffer.append(l_aBuffer, static_cast<size_t>(l_nRead));
    return true;
}

// Takes the first line out of the buffer, without its line break, and returns false if none is
// complete yet.
bool CHostConsole::TakeLine(std::string& r_sLine)
{
    const size_t l_nEnd = m_sBuffer.find('\n');
    if (l_nEnd == std::string::npos) {
        // Keeps an endless line from growing the buffer. Bytes that arrive later are appended and
        // cut off again until a line break comes.
        if (m_sBuffer.size() > kMaxLine) {
            m_sBuffer.resize(kMaxLine);
        }
        // The last line of an ended input has no line break.
        if (!m_bInputEnded || m_sBuffer.empty()) {
            return false;
        }
        r_sLine = m_sBuffer;
        m_sBuffer.clear();
        return true;
    }
    // The line is cut to kMaxLine, but the whole of it is erased, so its tail is not taken for
    // another command.
    r_sLine = m_sBuffer.substr(0, std::min(l_nEnd, kMaxLine));
    m_sBuffer.erase(0, l_nEnd + 1);
    return true;
}

// Does not wait: it reads once and then handles all lines that are complete. The result tells
// whether there was one.
bool CHostConsole::Poll()
{
    Fill(0);
    bool l_bHandled = false;
    std::string l_sLine;
    while (TakeLine(l_sLine)) {
        // The line has already left the buffer. If a command leads to a question, AskYesNo
        // therefore takes the line after it as the answer.
        HandleLine(l_sLine);
        l_bHandled = true;
    }
    return l_bHandled;
}

// Waits without reading, so the data stays for the next Poll.
void CHostConsole::WaitForInput(int a_nMilliseconds)
{
    if (m_bInputEnded || m_hInput < 0) {
        // poll would report an ended input as ready at once, and a loop around this method would
        // then spin. With no descriptors it just sleeps for the given time.
        pollfd l_none{-1, 0, 0};
        ::poll(&l_none, 0, a_nMilliseconds);
        return;
    }
    pollfd l_poll{m_hInput, POLLIN, 0};
    ::poll(&l_poll, 1, a_nMilliseconds);
}

// m_sShownStatus remembers what was last printed here, so calling this often prints each status
// once and not again until it changes.
void CHostConsole::ShowStatusChanges()
{
    if (m_pPanel != nullptr && m_pPanel->m_sStatus != m_sShownStatus) {
        m_sShownStatus = m_pPanel->m_sStatus;
        Write(std::string(m_sShownStatus.CStr()) + "\n");
    }
}

void CHostConsole::ShowError(const CTavString& a_sText, const CTavString& a_sCaption)
{
    Write(std::string(a_sCaption.CStr()) + ": " + a_sText.CStr() + "\n");
}

// Blocks until a line arrives, the input ends or a quit is requested. Only y, Y, yes and Yes
// agree; an empty line means No.
bool CHostConsole::AskYesNo(const CTavString& a_sText, const CTavString& a_sCaption)
{
    Write(std::string(a_sCaption.CStr()) + ": " + a_sText.CStr() + " [y/N] ");
    std::string l_sLine;
    // Fill waits 200 ms at most, so a quit request is soon noticed. If the input ends with an
    // unfinished line in the buffer, the loop runs once more and TakeLine returns it as the
    // answer.
    while (!TakeLine(l_sLine)) {
        // A quit asked for meanwhile (Ctrl-C) answers No, as the end of the input does.
        if (TavIsQuitRequested() || (!Fill(200) && m_bInputEnded && m_sBuffer.empty())) {
            Write("\n");
            return false;
        }
    }
    const std::string l_sAnswer = Trim(l_sLine);
    return l_sAnswer == "y" || l_sAnswer == "Y" || l_sAnswer == "yes" || l_sAnswer == "Yes";
}

// Needs a panel; HandleLine has checked for one before it calls this or the two methods below.
void CHostConsole::ShowStatus()
{
    CHostPanel& r_panel = *m_pPanel;
    // Asked of the server now: the panel's own fields wait for its first tick.
    const CHostSettings l_settings = r_panel.CurrentSettings();
    std::ostringstream l_out;
    l_out << r_panel.m_sTitle.CStr() << "\n"
          << (r_panel.m_sStatus.IsEmpty() ? CHostPanel::kStarting : r_panel.m_sStatus.CStr()) << "\n"
          << "address " << l_settings.m_sAddress.CStr() << ", players " << l_settings.m_sPlayers.CStr() << ", levels "
          << l_settings.m_sLevels.CStr() << ", difficulty " << l_settings.m_sDifficulty.CStr() << ", auto save "
          << l_settings.m_sAutoSave.CStr() << "\n"
          << "pvp " << l_settings.m_sPvp.CStr() << ", game type " << l_settings.m_sGameType.CStr() << ", pausing "
          << l_settings.m_sPausing.CStr() << ", legal " << l_settings.m_sLegal.CStr() << ", itemlevel "
          << l_settings.m_sItemLevel.CStr() << ", localvault " << l_settings.m_sLocalVault.CStr() << ", oneparty "
          << l_settings.m_sOneParty.CStr() << ", reload " << l_settings.m_sReload.CStr() << ", internet "
          << l_settings.m_sInternet.CStr() << "\n"
          << "passwords: player " << l_settings.m_sPlayerPassword.CStr() << ", dm "
          << l_settings.m_sGameMasterPassword.CStr() << ", admin " << l_settings.m_sAdminPassword.CStr() << "\n";
    Write(l_out.str());
}

void CHostConsole::ShowModules()
{
    std::ostringstream l_out;
    // The number printed is the position in m_lstModules, which is what the start command expects.
    for (size_t i = 0; i < m_pPanel->m_lstModules.size(); ++i) {
        l_out << i << "  " << m_pPanel->m_lstModules[i].CStr() << "\n";
    }
    if (m_pPanel->m_lstModules.empty()) {
        l_out << "no modules\n";
    }
    Write(l_out.str());
}

void CHostConsole::ShowPlayers()
{
    std::ostringstream l_out;
    l_out << "players " << m_pPanel->m_sPlayerCount.CStr() << "\n";
    for (const CTavString& l_sName : m_pPanel->m_lstPlayers) {
        l_out << "  " << l_sName.CStr() << "\n";
    }
    Write(l_out.str());
}

// Splits the line at the first blank into a command and the rest, which is trimmed. Commands are
// compared exactly, so "Status" is not understood.
void CHostConsole::HandleLine(const std::string& a_sLine)
{
    if (m_pPanel == nullptr) {
        return;
    }
    CHostPanel& r_panel = *m_pPanel;
    // Typed in the terminal's character set; the server takes the code page's bytes.
    const std::string l_sLine = Trim(qdv::codepage::FromCharset(a_sLine, m_sCharset, Language()));
    const size_t l_nSpace = l_sLine.find_first_of(" \t");
    // Without a blank l_nSpace is npos, and substr then returns the whole line as the command.
    const std::string l_sCommand = l_sLine.substr(0, l_nSpace);
    const std::string l_sRest = l_nSpace == std::string::npos ? std::string() : Trim(l_sLine.substr(l_nSpace));
    const CTavString l_sArgument(l_sRest.c_str());
    // Anything but "up" or "down" gives 0. The stepping commands below require a step, so
    // "maxplayers 5" passes them all and ends at "not understood".
    const int l_nStep = l_sRest == "up" ? 1 : (l_sRest == "down" ? -1 : 0);

    if (l_sCommand.empty()) {
        return;
    }
    if (l_sCommand == "help") {
        Write("commands: status, players, modules, start <n>, say <text>, remove|banname|banaddress <player>,\n"
              "  save <number> <name>, servername|playerpassword|dmpassword|adminpassword <text>,\n"
              "  maxplayers|minlevel|maxlevel|autosave|difficulty up|down, pvp <0-2>, gametype <n>,\n"
              "  toggle pausing|legal|itemlevel|localvault|oneparty|reload, shutdown\n");
    } else if (l_sCommand == "status") {
        ShowStatus();
    } else if (l_sCommand == "players") {
        ShowPlayers();
    } else if (l_sCommand == "modules") {
        ShowModules();
    } else if (l_sCommand == "start") {
        // Checked before AsINT is used, so that a name or a negative number is refused with a
        // hint.
        if (l_sRest.empty() || l_sRest.find_first_not_of("0123456789") != std::string::npos) {
            Write("start takes the number of a module or saved game (see \"modules\")\n");
            return;
        }
        // A typed command has no control that could be greyed out, so the flags that Sync uses for
        // enabling are tested here and for the start options below.
        if (!r_panel.m_bModuleListEnabled) {
            Write("the module list is not available now\n");
            return;
        }
        // Start takes no argument and works on the panel's selection, so the selection comes
        // first.
        r_panel.SelectModule(l_sArgument.AsINT());
        r_panel.Start();
    } else if (l_sCommand == "say") {
        r_panel.SendMessage(l_sArgument);
    } else if (l_sCommand == "remove") {
        r_panel.RemovePlayer(l_sArgument);
    } else if (l_sCommand == "banname") {
        r_panel.BanPlayerName(l_sArgument);
    } else if (l_sCommand == "banaddress") {
        r_panel.BanPlayerAddress(l_sArgument);
    } else if (l_sCommand == "save") {
        // For "save 12  My game" the number is "12" and the name "My game". The number is typed
        // first, but Save takes the name first.
        const size_t l_nGap = l_sRest.find_first_of(" \t");
        const std::string l_sNumber = l_sRest.substr(0, l_nGap);
        const std::string l_sName = l_nGap == std::string::npos ? std::string() : Trim(l_sRest.substr(l_nGap));
        r_panel.Save(CTavString(l_sName.c_str()), CTavString(l_sNumber.c_str()));
        // Printed even if the status did not change, so each save gets an answer.
        Write(std::string(r_panel.m_sStatus.CStr()) + "\n");
    } else if (l_sCommand == "servername") {
        r_panel.CommitServerName(l_sArgument);
    } else if (l_sCommand == "playerpassword") {
        r_panel.CommitPlayerPassword(l_sArgument);
    } else if (l_sCommand == "dmpassword") {
        r_panel.CommitGameMasterPassword(l_sArgument);
    } else if (l_sCommand == "adminpassword") {
        r_panel.CommitServerAdminPassword(l_sArgument);
    } else if (l_nStep != 0 && l_sCommand == "maxplayers") {
        r_panel.SpinMaxPlayers(l_nStep);
    } else if (l_nStep != 0 && l_sCommand == "minlevel") {
        r_panel.SpinMinLevel(l_nStep);
    } else if (l_nStep != 0 && l_sCommand == "maxlevel") {
        r_panel.SpinMaxLevel(l_nStep);
    } else if (l_nStep != 0 && l_sCommand == "autosave") {
        r_panel.SpinAutoSave(l_nStep);
    } else if (l_nStep != 0 && l_sCommand == "difficulty") {
        r_panel.SpinDifficulty(l_nStep);
    } else if (l_sCommand == "pvp" && !l_sRest.empty() && r_panel.m_bStartOptionsEnabled) {
        // Reached only while the start options are enabled; otherwise the line falls through to
        // "not understood". The game type is treated the same way.
        r_panel.SelectPvp(l_sArgument.AsINT());
    } else if (l_sCommand == "gametype" && !l_sRest.empty() && r_panel.m_bStartOptionsEnabled) {
        r_panel.SelectGameType(l_sArgument.AsINT());
    } else if (l_sCommand == "toggle") {
        if (l_sRest == "pausing") {
            r_panel.TogglePlayerPausing();
        } else if (l_sRest == "legal") {
            r_panel.ToggleEnforceLegal();
        } else if (l_sRest == "itemlevel") {
            r_panel.ToggleItemLevel();
        } else if (l_sRest == "localvault" && r_panel.m_bStartOptionsEnabled) {
            // While the start options are disabled, localvault and reload end at the "toggle
            // what?" reply.
            r_panel.ToggleLocalVault();
        } else if (l_sRest == "oneparty") {
            r_panel.ToggleOneParty();
        } else if (l_sRest == "reload" && r_panel.m_bStartOptionsEnabled) {
            r_panel.ToggleReloadWhenEmpty();
        } else {
            Write("toggle what? pausing, legal, itemlevel, localvault, oneparty or reload\n");
        }
    } else if (l_sCommand == "shutdown" || l_sCommand == "quit") {
        // The message appears only if ShutDown returns true.
        if (r_panel.ShutDown()) {
            Write("shutting down\n");
        }
    } else {
        Write("not understood: " + l_sCommand + " (help lists the commands)\n");
    }
}
