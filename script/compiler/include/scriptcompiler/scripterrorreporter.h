// The one way the script compiler reports an error: a line "<file>.nss(<line>): <message>" whose
// message is the talk-table string at minus the error code. The line goes to the program's debug
// log and is kept as the last error text for callers that show it.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CScriptErrorReporter {
public:
    CScriptErrorReporter();

    // The message of an error code: the main talk table's string at reference -code (read from the
    // first table of the pair). When the talk table has no text for it the message says only
    // "Error <code>", so a missing text never hides which error it was.
    CTavString GetErrorText(int32_t a_nCode) const;

    // Writes "%s.nss(%d): %s\n" (file, line, message), or "%s.nss: %s\n" for a line below 1; a
    // file name that begins with "!" is written without it and without ".nss". Code -1 (already
    // reported) writes nothing. Answers the code.
    int32_t OutputError(int32_t a_nCode, const CTavString& a_sFileName, int32_t a_nLine, const CTavString& a_sMessage);

    const CTavString& GetLastError() const { return m_sLastError; }
    void ClearLastError() { m_sLastError = CTavString(); }
    // Number of error lines written by this reporter.
    int32_t GetErrorLineCount() const { return m_nErrorLines; }

private:
    CTavString m_sLastError;
    int32_t m_nErrorLines;
};
