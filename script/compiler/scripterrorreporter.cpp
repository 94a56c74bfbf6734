/*
 * Builds error texts and the log lines that carry them. GetErrorText turns a code into text and
 * has no side effects on the reporter. OutputError adds file and line to a finished message,
 * remembers it as the last error and writes it to the debug log if there is one. It returns the
 * code it was given, so a caller can report and fail in one statement.
 */
#include "scriptcompiler/scripterrorreporter.h"

#include "scriptcompiler/scriptcompilererrors.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"

CScriptErrorReporter::CScriptErrorReporter() : m_nErrorLines(0) {}

CTavString CScriptErrorReporter::GetErrorText(int32_t a_nCode, const CTavString& a_sDetail) const
{
    if (g_pTlkTable != nullptr && a_nCode < 0) {
        CTlkFetchResult l_result;
        // The lookup runs with gender 0, and the table's own setting is put back before the result
        // is looked at, so no return path leaves it changed.
        const uint8_t l_nGender = g_pTlkTable->m_nGender;
        g_pTlkTable->m_nGender = 0;
        // Codes are negative and table entries positive: -582 fetches entry 582. Widening to 64
        // bits first keeps the negation defined even for the smallest int32_t.
        const int l_bFound = g_pTlkTable->Fetch(static_cast<uint32_t>(-static_cast<int64_t>(a_nCode)), l_result);
        g_pTlkTable->m_nGender = l_nGender;
        if (l_bFound && !l_result.m_sText.IsEmpty()) {
            return l_result.m_sText;
        }
    }
    CTavString l_sText;
    const auto l_it = m_ownTexts.find(a_nCode);
    if (l_it == m_ownTexts.end()) {
        l_sText.Format("Error %d", a_nCode);
    } else if (a_sDetail.IsEmpty()) {
        l_sText.Format("Error %d: %s", a_nCode, l_it->second.CStr());
    } else {
        l_sText.Format("Error %d: %s (%s)", a_nCode, l_it->second.CStr(), a_sDetail.CStr());
    }
    return l_sText;
}

int32_t CScriptErrorReporter::OutputError(int32_t a_nCode, const CTavString& a_sFileName, int32_t a_nLine,
                                          const CTavString& a_sMessage, int32_t a_nColumn)
{
    // The message was already written when the error was found; going on would log and count it
    // twice.
    if (a_nCode == SCRIPT_ERROR_ALREADY_REPORTED) {
        return a_nCode;
    }
    CTavString l_sLine;
    const char* l_pName = a_sFileName.CStr();
    if (l_pName[0] == '!') {
        if (a_nLine >= 1) {
            l_sLine.Format("%s(%d): %s\n", l_pName + 1, a_nLine, a_sMessage.CStr());
        } else {
            l_sLine.Format("%s: %s\n", l_pName + 1, a_sMessage.CStr());
        }
    } else if (a_nLine >= 1) {
        l_sLine.Format("%s.nss(%d): %s\n", l_pName, a_nLine, a_sMessage.CStr());
    } else {
        l_sLine.Format("%s.nss: %s\n", l_pName, a_sMessage.CStr());
    }
    m_sLastError = l_sLine;
    m_sLastMessage = a_sMessage;
    m_nLastLine = a_nLine;
    // A column means something only beside a line, so without a valid line it is stored as 0.
    m_nLastColumn = a_nLine >= 1 && a_nColumn >= 1 ? a_nColumn : 0;
    ++m_nErrorLines;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
    return a_nCode;
}
