// The small debug log of the launcher and the configuration program. Entries are kept in memory
// while the program runs and written beside the program when the log object goes away, if logging
// is on:
//
//   <program path>.log        qdv.log beside qdv, qdsetup.log beside qdsetup
//   per entry:  "MESSAGE LOGGED: <local date and time>\n<message>\n\n" "\r\n"
//
// The date and time read "YYYY-MM-DD HH:MM:SS" whatever the locale. A run that ends abnormally
// leaves no log; with logging off an old log stays as it was.
#pragma once

#include <string>
#include <vector>

#include "qdvlauncher/allocguard.h"

namespace qdv::launcher {

class CDebug : public CLauncherObject {
public:
    explicit CDebug(const std::string& a_sProgramPath);
    // Writes the entries when enabled, replacing any earlier log.
    ~CDebug();
    CDebug(const CDebug&) = delete;
    CDebug& operator=(const CDebug&) = delete;

    void Log(const std::string& a_sMessage);
    // Logs "ASSSERTION FAILED!..." with the file, line and message, shows it in a plain box and
    // asks the application to end.
    void Assert(const char* a_pSourceFile, int a_nLine, const std::string& a_sMessage);

    const std::string& GetFileName() const { return m_sFileName; }
    const std::vector<std::string>& GetLines() const { return m_lines; }

    // Whether the log is written at the end; the owner sets it (the "-log" switch).
    bool m_bEnabled = true;

private:
    std::string m_sFileName;
    std::vector<std::string> m_lines;
};

// The local date and time of an entry, "YYYY-MM-DD HH:MM:SS".
std::string LogTimeText(long long a_nSeconds);

}  // namespace qdv::launcher
