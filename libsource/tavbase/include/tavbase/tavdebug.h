// CTavDebug: the program's text log. Lines go to "LOGS:<name>Log1".."Log4" (type 10, .txt), moving
// to the next file once four times the bytes written exceed the size cap (a quarter of the cap a
// file), wrapping from 4 to 1 and truncating; "LOGS:<name>Error1" is created beside them. Callers
// Format a line into m_sLine and hand it to WriteToLogFile; the log adds nothing (no time stamp,
// no newline).
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/tavstring.h"

class CTavFile;

class CTavDebugInternal {
public:
    CTavDebugInternal();
    ~CTavDebugInternal();

    int32_t m_bOpen;
    // Both open while m_bOpen is set, both null otherwise.
    std::unique_ptr<CTavFile> m_pLogFile;
    std::unique_ptr<CTavFile> m_pErrorFile;
    CTavString m_sName;
    int32_t m_nSizeCap;
    int32_t m_nBytesWritten;
    int32_t m_nErrorBytesWritten;
    int32_t m_nLogNumber;
    int32_t m_nErrorNumber;
    int32_t m_bRotate;
};

class CTavDebug {
public:
    CTavDebug();
    ~CTavDebug();
    CTavDebug(const CTavDebug&) = delete;
    CTavDebug& operator=(const CTavDebug&) = delete;

    // Opens the log and error files; does nothing while they are open.
    void OpenLogFiles(const CTavString& a_sName, int32_t a_nSizeCap);
    void WriteToLogFile(const CTavString& a_sText);
    void FlushLogFile();
    void CloseLogFiles();
    bool IsOpen() const;
    // The first 19 characters of the ctime text of the current wall-clock time in local time
    // ("Tue Nov 14 22:13:20": weekday, month, day and time, no year). The game server stamps its
    // log lines with it ("[%s] Loading Module: %s\n").
    void GetTimeStamp(CTavString& r_sStamp);
    // 1 (the default): logs are truncated on open and rotate among four files; 0: the one log
    // file is appended to and never rotates. Takes effect at the next OpenLogFiles.
    void SetRotateLogs(int a_bRotate);
    // Entry points for the library's assertion and warning reports; no effect of their own
    // beyond an observer installed with TavSetAssertHook.
    void Assert(int a_nLine, const char* a_pFile, const char* a_pMessage);
    void Warning(int a_nLine, const char* a_pFile, const char* a_pMessage);

    // Text from outside (a peer's player name, a line it sent) as a log line may show it: every
    // control character, which could end the line and forge the next one, is written as "\xNN",
    // and text past a_nMaxBytes bytes is cut with "...".
    static CTavString LoggableText(const CTavString& a_sText, int32_t a_nMaxBytes = 256);

    // Public scratch line that callers Format into.
    CTavString m_sLine;

    std::unique_ptr<CTavDebugInternal> m_pInternal;
};
