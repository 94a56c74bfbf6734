/*
 * Formats a message into a fixed buffer and hands it to the base library's debug object, which
 * writes the log. The function does not consult g_bAppManagerDiagnostics itself.
 */
#include "gamerules/appdiagnostics.h"

#include <cstdarg>
#include <cstdio>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

int32_t g_bAppManagerDiagnostics = 0;

void QDWriteDebugLog(const char* a_pFormat, ...)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    char l_line[1024];
    va_list l_args;
    va_start(l_args, a_pFormat);
    // Text beyond 1023 characters is cut off; a negative result means formatting failed, and
    // nothing is logged.
    const int l_nLength = std::vsnprintf(l_line, sizeof(l_line), a_pFormat, l_args);
    va_end(l_args);
    if (l_nLength < 0) {
        return;
    }
    CTavDebug* l_pDebug = g_pTavBase->m_pDebug;
    l_pDebug->m_sLine = l_line;
    l_pDebug->WriteToLogFile(l_pDebug->m_sLine);
    l_pDebug->FlushLogFile();
}
