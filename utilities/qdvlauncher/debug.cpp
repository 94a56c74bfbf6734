/*
 * Collects timestamped entries in memory and writes them as one file when the log object is
 * destroyed. Log adds the time and appends; Assert builds its text, passes it through Log and only
 * then shows the box. The enabled flag is read just in the destructor, so it also decides about
 * entries gathered before it was set.
 */
#include "qdvlauncher/debug.h"

#include <QCoreApplication>

#include <cstdio>

#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "platform/walltime.h"
#include "qdvlauncher/system.h"

namespace qdv::launcher {

std::string LogTimeText(long long a_nSeconds)
{
    qdv::walltime::LocalTime l_time;
    if (!qdv::walltime::ToLocal(a_nSeconds, l_time)) {
        return "0000-00-00 00:00:00";
    }
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), "%04d-%02d-%02d %02d:%02d:%02d", l_time.year, l_time.month, l_time.day,
                  l_time.hour, l_time.minute, l_time.second);
    return l_aText;
}

CDebug::CDebug(const std::string& a_sProgramPath) : m_sFileName(a_sProgramPath + ".log") {}

CDebug::~CDebug()
{
    if (!m_bEnabled) {
        return;
    }
    std::string l_sContent;
    for (const std::string& l_sLine : m_lines) {
        l_sContent += l_sLine;
        l_sContent += "\r\n";
    }
    std::string l_sError;
    if (!qdv::safewrite::WriteFile(m_sFileName, l_sContent.data(), l_sContent.size(), &l_sError)) {
        // Standard error takes the report, as the log itself is what failed.
        std::fprintf(stderr, "The log %s cannot be written: %s\n", m_sFileName.c_str(), l_sError.c_str());
    }
}

void CDebug::Log(const std::string& a_sMessage)
{
    m_lines.push_back("MESSAGE LOGGED: " + LogTimeText(qdv::walltime::Now()) + "\n" + a_sMessage + "\n\n");
}

void CDebug::Assert(const char* a_pSourceFile, int a_nLine, const std::string& a_sMessage)
{
    CLauncherString l_sText;
    l_sText.Format("ASSSERTION FAILED!\n\nFILE:\t%s\nLINE:\t%d\n\n\n%s", a_pSourceFile, a_nLine, a_sMessage.c_str());
    Log(l_sText.CStr());
    qdv::forms::CPrompter::Current().Show(nullptr, QString::fromUtf8(l_sText.CStr()), ApplicationTitle(),
                                          qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
    // Asks the event loop to end and returns, so the caller's code goes on after a failed
    // assertion.
    QCoreApplication::quit();
}

}  // namespace qdv::launcher
