// CHostConsole: the control window's commands and status line on a terminal, for a server run
// without a display. It reads and writes in the terminal's character set (the locale's), and the
// server gets and gives the talk table's code page. It reads whole lines from its input without ever blocking the server's frames
// (except while it asks a yes/no question, as a message box would) and writes to its output.
//
//   help                         the commands
//   status                       title, status line and settings
//   players | modules            the player list; the modules and saved games with their numbers
//   start <n>                    starts module or saved game n of "modules"
//   say <text>                   a server message to every player
//   remove|banname|banaddress <player name>
//   save <number> <name>
//   servername|playerpassword|dmpassword|adminpassword <text>
//   maxplayers|minlevel|maxlevel|autosave|difficulty up|down
//   pvp <0-2> | gametype <n>
//   toggle pausing|legal|itemlevel|localvault|oneparty|reload
//   shutdown                     (asks first when players are connected)
#pragma once

#include <cstdio>
#include <string>

#include "hostshell/hostpanel.h"

class CHostConsole : public CHostPrompter {
public:
    // a_hInput is read without blocking; a_pOutput gets every answer.
    CHostConsole(int a_hInput, std::FILE* a_pOutput);

    void Attach(CHostPanel* a_pPanel) { m_pPanel = a_pPanel; }
    // Handles every complete line waiting on the input; true when it handled any. At the end of
    // the input the console stops reading; the server goes on.
    bool Poll();
    // Waits at most a_nMilliseconds for input (the main loop's yield).
    void WaitForInput(int a_nMilliseconds);
    // After a timer tick of the panel: writes the status line when it changed.
    void ShowStatusChanges();
    // One command line.
    void HandleLine(const std::string& a_sLine);

    void ShowError(const CTavString& a_sText, const CTavString& a_sCaption) override;
    bool AskYesNo(const CTavString& a_sText, const CTavString& a_sCaption) override;

private:
    // Reads what is waiting into the buffer; false at the end of the input or on an error.
    bool Fill(int a_nWaitMs);
    bool TakeLine(std::string& r_sLine);
    // Writes code-page text in the terminal's character set.
    void Write(const std::string& a_sText);
    int32_t Language();
    void ShowStatus();
    void ShowModules();
    void ShowPlayers();

    int m_hInput;
    std::FILE* m_pOutput;
    CHostPanel* m_pPanel = nullptr;
    std::string m_sBuffer;
    bool m_bInputEnded = false;
    CTavString m_sShownStatus;
    // The terminal's character set, from the locale of the environment.
    std::string m_sCharset;
};
