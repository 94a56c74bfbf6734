// The one way the script compiler reports an error: a line "<file>.nss(<line>): <message>" whose
// message is the talk-table string at minus the error code. The line goes to the program's debug
// log and is kept as the last error text for callers that show it. For codes the talk table has
// no text for, the caller may give texts of its own.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "tavbase/tavstring.h"

class CScriptErrorReporter {
public:
    CScriptErrorReporter();

    // The message of an error code: the main talk table's string at reference -code (read from the
    // first table of the pair). When the talk table has no text for it the message says only
    // "Error <code>", so a missing text never hides which error it was.
    CTavString GetErrorText(int32_t a_nCode) const { return GetErrorText(a_nCode, CTavString()); }
    // The same; when the talk table has no text but the caller's own texts have one, the message is
    // "Error <code>: <text>", followed by " (<detail>)" when a detail (the identifier or file the
    // error is about) is given.
    CTavString GetErrorText(int32_t a_nCode, const CTavString& a_sDetail) const;
    void SetOwnTexts(std::unordered_map<int32_t, CTavString> a_texts) { m_ownTexts = std::move(a_texts); }

    // Writes "%s.nss(%d): %s\n" (file, line, message), or "%s.nss: %s\n" for a line below 1; a
    // file name that begins with "!" is written without it and without ".nss". Code -1 (already
    // reported) writes nothing. Answers the code. The column (0 when unknown) is kept beside the
    // line for callers that show where the error is; the written line does not name it.
    int32_t OutputError(int32_t a_nCode, const CTavString& a_sFileName, int32_t a_nLine, const CTavString& a_sMessage,
                        int32_t a_nColumn = 0);

    const CTavString& GetLastError() const { return m_sLastError; }
    // The last error's message, line and column (0 when not known).
    const CTavString& GetLastErrorMessage() const { return m_sLastMessage; }
    int32_t GetLastErrorLine() const { return m_nLastLine; }
    int32_t GetLastErrorColumn() const { return m_nLastColumn; }
    void ClearLastError() { m_sLastError = CTavString(); }
    // Number of error lines written by this reporter.
    int32_t GetErrorLineCount() const { return m_nErrorLines; }

private:
    CTavString m_sLastError;
    CTavString m_sLastMessage;
    int32_t m_nLastLine = 0;
    int32_t m_nLastColumn = 0;
    std::unordered_map<int32_t, CTavString> m_ownTexts;
    int32_t m_nErrorLines;
};
