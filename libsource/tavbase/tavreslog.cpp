/*
 * Formats one line and, when a debug object exists, writes it to the log file and flushes it at
 * once.
 */
#include "tavbase/tavreslog.h"

#include <cstdarg>
#include <cstdio>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

void TavResLog(const char* a_pFormat, ...)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    char l_line[512];
    va_list l_args;
    va_start(l_args, a_pFormat);
    // With a size of 511, text past 510 characters is cut and the line is still terminated.
    const int l_nLength = std::vsnprintf(l_line, sizeof(l_line) - 1, a_pFormat, l_args);
    va_end(l_args);
    if (l_nLength < 0) {
        return;
    }
    CTavDebug* l_pDebug = g_pTavBase->m_pDebug;
    l_pDebug->m_sLine = CTavString(l_line) + CTavString("\n");
    l_pDebug->WriteToLogFile(l_pDebug->m_sLine);
    l_pDebug->FlushLogFile();
}
