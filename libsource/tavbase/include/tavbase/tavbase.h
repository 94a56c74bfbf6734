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
