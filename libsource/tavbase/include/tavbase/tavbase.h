// CTavBase: the root of the base library. Each program creates exactly one first, publishes it
// through g_pTavBase, and destroys it last. It owns the ini reader, the timers, the debug log, the
// directory aliases and the random source, and maps resource type numbers to file extensions.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CTavIni;
class CTavTimers;
class CTavDebug;
class CTavAliasList;
class CTavRand;

// A file of a directory listing with its last write time in local time.
struct CTavDirEntryTime {
    CTavString m_sName;
    uint16_t m_nYear = 0;
    uint16_t m_nMonth = 0;  // 1-12
    uint16_t m_nDay = 0;
    uint16_t m_nHour = 0;
    uint16_t m_nMinute = 0;
    uint16_t m_nSecond = 0;
};

// The no-type value: with it a name resolves without an extension.
constexpr uint16_t TAV_RESTYPE_INVALID = 0xFFFF;

class CTavBaseInternal {
public:
    static constexpr int32_t kTypeCount = 77;

    CTavBaseInternal();

    // The table lookups that CTavBase forwards to; the alias list uses them directly when no
    // root exists, so that names resolve the same way in either case.
    const CTavString& GetResourceExtension(uint16_t a_nType) const;
    uint16_t GetResTypeFromExtension(const CTavString& a_sExtension) const;

    int32_t m_nCount;
    uint16_t m_aTypes[kTypeCount];
    CTavString m_aExtensions[kTypeCount];
};

class CTavBase {
public:
    CTavBase();
    ~CTavBase();
    CTavBase(const CTavBase&) = delete;
    CTavBase& operator=(const CTavBase&) = delete;

    // The extension (lower case, no dot) of a type number; empty when no row holds it.
    const CTavString& GetResourceExtension(uint16_t a_nType) const;
    // The type number of an extension, ignoring ASCII case; 0xFFFF when no row holds it.
    uint16_t GetResTypeFromExtension(const CTavString& a_sExtension) const;
    // Appends the names of a folder's files of a type (or, with a_bDirectories, its subfolders) to
    // r_list; a_sDirectory is an alias name with its colon ("MODULES:"). 1 when the folder could
    // be searched, else 0.
    int GetDirectoryList(CTavArrayList<CTavString>& r_list, const CTavString& a_sDirectory, uint16_t a_nType,
                         int a_bDirectories, int a_bSorted);
    // Loads the standard directory aliases from the [Alias] section of ".\<a_sIniFile>".
    void LoadAliases(const CTavString& a_sIniFile);

    // Fills the version texts below: the installed version from the registry value "Version" of
    // "SOFTWARE\Ambervale\QDV\Quarrydeep" (empty when missing), the others from the build.
    void ReadVersionInfo();
    // Like GetDirectoryList for files only, with each file's last write time. Answers the number
    // of files taken (0 when the folder cannot be searched).
    int GetDirectoryListWithTimes(CTavArrayList<CTavDirEntryTime>& r_list, const CTavString& a_sDirectory,
                                  uint16_t a_nType, int a_bSorted);
    // Starts a program as a new process. a_sProgram is its path (Windows form, e.g.
    // "utils\Tracewell.exe"); a_sCommandLine is the whole command line with the program name
    // first, split into arguments by the Windows rules and handed over without any shell (an
    // empty one gives just the program path). When it started and a_bQuit is set, the
    // application's quit request is posted with exit code 0 (TavPostQuitRequest). 1 when it
    // started, else 0.
    int RunProgram(const CTavString& a_sProgram, const CTavString& a_sCommandLine, int a_bQuit);
    // The MD5 digest of the text's bytes as 32 lower-case hexadecimal characters.
    CTavString GetDigestHex(const CTavString& a_sText);
    // a_nLength (at most 128) random bytes, none of them 0, from the root's random source.
    CTavString GetRandomString(int a_nLength);

    CTavIni* m_pIni;
    CTavTimers* m_pTimers;
    CTavDebug* m_pDebug;
    CTavAliasList* m_pAliases;
    CTavRand* m_pRand;
    // One bit per installed expansion (bit 0 the first); read, never set, by the base library.
    int32_t m_nContentFlags;
    CTavBaseInternal* m_pInternal;
};

// The program's root, set by the program right after it creates it; null before and after.
extern CTavBase* g_pTavBase;

// The version texts, empty until CTavBase::ReadVersionInfo runs. The client joins the legal
// notice, the internal name, the installed version and the build number into its version text;
// the build number is also read as an integer (AsINT).
extern CTavString g_sInstalledVersion;
extern CTavString g_sBuildNumber;
extern CTavString g_sProductVersion;
extern CTavString g_sInternalName;
extern CTavString g_sLegalNotice;

// The application's quit request, the stand-in for the quit message of a message loop: a program
// that started another one in its place (CTavBase::RunProgram with the quit flag) posts it, and
// the programs' main loops check it once per pass and end with the exit code. Any thread may post.
void TavPostQuitRequest(int a_nExitCode);
// True once a quit was requested; r_pExitCode (optional) receives its exit code.
bool TavIsQuitRequested(int* r_pExitCode = nullptr);
// Withdraws a request (for a loop that starts again, and for tests).
void TavClearQuitRequest();
