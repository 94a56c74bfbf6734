// The base-library root and the resource type table.
//
// A resource is named by a CResRef and a 16-bit type number; the type number gives the file
// extension. The table is searched front to back, so the first row of a number or extension wins;
// the last row (0xFFFF, no extension) is the answer for anything no other row holds.
//
// The game programs' services of the root live here too: version texts, dated listings, starting
// other programs (with the quit request that ends the caller's loop), digests and random strings.
#include "tavbase/tavbase.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/walltime.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tavmd5.h"
#include "tavbase/tavrand.h"
#include "tavbase/tavtimers.h"
#include "tavbase/tavversion.h"

CTavBase* g_pTavBase = nullptr;

CTavString g_sInstalledVersion;
CTavString g_sBuildNumber;
CTavString g_sProductVersion;
CTavString g_sInternalName;
CTavString g_sLegalNotice;

namespace {

struct ResTypeRow {
    uint16_t m_nType;
    const char* m_pExtension;
};

// Order matters: lookups take the first match, and ptt (2066) stands before ptm (2065).
constexpr ResTypeRow kResTypes[CTavBaseInternal::kTypeCount] = {
    {0, "res"},     {1, "bmp"},     {2, "mve"},     {3, "tga"},     {4, "wav"},     {7, "ini"},
    {10, "txt"},    {2022, "txi"},  {9999, "key"},  {9998, "bif"},  {9997, "erf"},  {2000, "plh"},
    {2001, "tex"},  {2002, "mdl"},  {2007, "lua"},  {2003, "thg"},  {2008, "slt"},  {2009, "nss"},
    {2010, "ncs"},  {2011, "mod"},  {2012, "are"},  {2013, "set"},  {2014, "ifo"},  {2015, "bic"},
    {2016, "wok"},  {6, "plt"},     {2005, "fnt"},  {2017, "2da"},  {2018, "tlk"},  {8, "bmu"},
    {9, "mpg"},     {2024, "bti"},  {2025, "uti"},  {2026, "btc"},  {2027, "utc"},  {2031, "btt"},
    {2032, "utt"},  {2023, "git"},  {2029, "dlg"},  {2030, "itp"},  {2033, "dds"},  {2034, "bts"},
    {2035, "uts"},  {2036, "ltr"},  {2037, "gff"},  {2038, "fac"},  {2039, "bte"},  {2040, "ute"},
    {2041, "btd"},  {2042, "utd"},  {2043, "btp"},  {2044, "utp"},  {2045, "dft"},  {2046, "gic"},
    {2047, "gui"},  {2048, "css"},  {2049, "ccs"},  {2050, "btm"},  {2051, "utm"},  {2052, "dwk"},
    {2053, "pwk"},  {2054, "btg"},  {2055, "utg"},  {2056, "jrl"},  {2057, "sav"},  {2058, "utw"},
    {2059, "4pc"},  {2060, "ssf"},  {2061, "hak"},  {2062, "qdm"},  {2063, "bik"},  {2064, "ndb"},
    {2066, "ptt"},  {2065, "ptm"},  {2067, "bak"},  {2068, "dat"},  {TAV_RESTYPE_INVALID, ""},
};

// The aliases read from the [Alias] section, in the order they are added, with their defaults.
struct AliasDefault {
    const char* m_pName;
    const char* m_pDirectory;
    bool m_bFromIni;  // false: added as is, whatever the ini file says
};

constexpr AliasDefault kAliasDefaults[] = {
    {"HD0", ".\\", true},
    {"CD0", "d:\\", true},
    {"OVERRIDE", ".\\override", true},
    {"TEMP", ".\\temp", true},
    {"MODULES", ".\\modules", true},
    {"QDMFILES", ".\\qdm", true},
    {"LOGS", ".\\logs", true},
    {"LOCALVAULT", ".\\localvault", true},
    {"DMVAULT", ".\\dmvault", true},
    {"SERVERVAULT", ".\\servervault", true},
    {"SAVES", ".\\saves", true},
    {"MUSIC", ".\\music", true},
    {"MOVIES", ".\\movies", true},
    {"TEMPCLIENT", ".\\tempclient", true},
    {"CURRENTGAME", ".\\currentgame", true},
    {"HAK", ".\\hak", true},
    {"TLK", ".\\tlk", true},
    {"TEXTUREPACKS", ".\\texturepacks", true},
    {"AMBIENT", ".\\ambient", true},
    {"PATCH", ".\\patch", true},
    {"PORTRAITS", ".\\portraits", true},
    {"DATABASE", ".\\database", true},
    {"PREMIUM", ".\\premium", true},
    {"MOVIESINSTALL", ".\\movies", false},
    {"MUSICINSTALL", ".\\music", false},
    {"TESTSCRIPTSRC", ".\\testscriptsrc", true},
    {"TESTSCRIPTDEST", ".\\testscriptdest", true},
    {"TESTSCRIPTBASE", ".\\testscriptbase", true},
    {"TESTSCRIPTRUN", ".\\testscriptrun", true},
    {"SCREENSHOTS", ".\\screenshots", true},
};

char TypeTableLower(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') ? static_cast<char>(a_c - 'A' + 'a') : a_c;
}

// A directory search for "*.ext" matched the extension without regard to case.
bool HasExtensionNoCase(const std::string& a_sName, const char* a_pExtension, int a_nLength)
{
    size_t l_nLength = static_cast<size_t>(a_nLength);
    if (a_sName.size() < l_nLength + 1 || a_sName[a_sName.size() - l_nLength - 1] != '.') {
        return false;
    }
    const char* l_pTail = a_sName.c_str() + a_sName.size() - l_nLength;
    for (size_t i = 0; i < l_nLength; ++i) {
        if (TypeTableLower(l_pTail[i]) != TypeTableLower(a_pExtension[i])) {
            return false;
        }
    }
    return true;
}

// The registry key of the installation and the longest value it may hold (260 bytes with the
// terminator).
constexpr const char* kInstallationKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";
constexpr size_t kMaxRegistryValueLength = 259;

std::atomic<bool> s_bQuitRequested{false};
std::atomic<int> s_nQuitExitCode{0};

// The entries of an aliased folder that a listing takes: files of the type's extension (any
// file when it has none) or, with a_bDirectories, subfolders other than "." and "..". r_sFolder
// receives the folder's Linux path. False when the folder cannot be searched.
bool ListFolder(const CTavBase& a_base, const CTavString& a_sDirectory, uint16_t a_nType, bool a_bDirectories,
                std::string& r_sFolder, std::vector<std::string>& r_names)
{
    const CTavString& l_sExtension = a_base.GetResourceExtension(a_nType);
    const bool l_bAnyName = l_sExtension.IsEmpty() || a_bDirectories;

    CTavString l_sFolder = a_base.m_pAliases->ResolveFileName(a_sDirectory, TAV_RESTYPE_INVALID);
    if (l_sFolder.IsEmpty()) {
        return false;
    }
    r_sFolder = qdv::path::ToNative(l_sFolder.CStr());
    std::vector<qdv::os::DirEntry> l_entries;
    if (!qdv::os::ListDirectory(r_sFolder, l_entries)) {
        return false;
    }
    for (qdv::os::DirEntry& l_entry : l_entries) {
        if (a_bDirectories) {
            if (!l_entry.isDirectory || l_entry.name == "." || l_entry.name == "..") {
                continue;
            }
        } else if (l_entry.isDirectory) {
            continue;
        }
        if (!l_bAnyName && !HasExtensionNoCase(l_entry.name, l_sExtension.CStr(), l_sExtension.GetLength())) {
            continue;
        }
        r_names.push_back(std::move(l_entry.name));
    }
    return true;
}

}  // namespace

void TavPostQuitRequest(int a_nExitCode)
{
    s_nQuitExitCode.store(a_nExitCode);
    s_bQuitRequested.store(true);
}

bool TavIsQuitRequested(int* r_pExitCode)
{
    const bool l_bRequested = s_bQuitRequested.load();
    if (l_bRequested && r_pExitCode != nullptr) {
        *r_pExitCode = s_nQuitExitCode.load();
    }
    return l_bRequested;
}

void TavClearQuitRequest()
{
    s_bQuitRequested.store(false);
    s_nQuitExitCode.store(0);
}

CTavBaseInternal::CTavBaseInternal() : m_nCount(kTypeCount)
{
    for (int32_t i = 0; i < kTypeCount; ++i) {
        m_aTypes[i] = kResTypes[i].m_nType;
        m_aExtensions[i] = kResTypes[i].m_pExtension;
    }
}

const CTavString& CTavBaseInternal::GetResourceExtension(uint16_t a_nType) const
{
    for (int32_t i = 0; i < m_nCount; ++i) {
        if (m_aTypes[i] == a_nType) {
            return m_aExtensions[i];
        }
    }
    return m_aExtensions[m_nCount - 1];
}

uint16_t CTavBaseInternal::GetResTypeFromExtension(const CTavString& a_sExtension) const
{
    for (int32_t i = 0; i < m_nCount; ++i) {
        if (m_aExtensions[i].CompareNoCase(a_sExtension)) {
            return m_aTypes[i];
        }
    }
    return TAV_RESTYPE_INVALID;
}

CTavBase::CTavBase()
{
    m_pDebug = new CTavDebug();
    m_pTimers = new CTavTimers();
    m_pAliases = new CTavAliasList();
    m_pIni = new CTavIni();
    m_pRand = new CTavRand();
    m_nContentFlags = 0;
    m_pInternal = new CTavBaseInternal();
}

CTavBase::~CTavBase()
{
    delete m_pInternal;
    delete m_pIni;
    delete m_pAliases;
    delete m_pTimers;
    delete m_pDebug;
    delete m_pRand;
}

const CTavString& CTavBase::GetResourceExtension(uint16_t a_nType) const
{
    return m_pInternal->GetResourceExtension(a_nType);
}

uint16_t CTavBase::GetResTypeFromExtension(const CTavString& a_sExtension) const
{
    return m_pInternal->GetResTypeFromExtension(a_sExtension);
}

int CTavBase::GetDirectoryList(CTavArrayList<CTavString>& r_list, const CTavString& a_sDirectory,
                               uint16_t a_nType, int a_bDirectories, int a_bSorted)
{
    std::string l_sFolder;
    std::vector<std::string> l_names;
    if (!ListFolder(*this, a_sDirectory, a_nType, a_bDirectories != 0, l_sFolder, l_names)) {
        return 0;
    }
    for (const std::string& l_sEntry : l_names) {
        CTavString l_sName(l_sEntry.c_str());
        if (!a_bSorted) {
            r_list.Add(l_sName);
            continue;
        }
        int32_t l_nAt = 0;
        while (l_nAt < r_list.num && !(r_list.element[l_nAt] >= l_sName)) {
            ++l_nAt;
        }
        r_list.Insert(l_sName, l_nAt);
    }
    return 1;
}

int CTavBase::GetDirectoryListWithTimes(CTavArrayList<CTavDirEntryTime>& r_list, const CTavString& a_sDirectory,
                                        uint16_t a_nType, int a_bSorted)
{
    std::string l_sFolder;
    std::vector<std::string> l_names;
    if (!ListFolder(*this, a_sDirectory, a_nType, false, l_sFolder, l_names)) {
        return 0;
    }
    if (!l_sFolder.empty() && l_sFolder.back() != '/') {
        l_sFolder += '/';
    }
    int l_nTaken = 0;
    for (const std::string& l_sEntry : l_names) {
        int64_t l_nWritten = 0;
        qdv::walltime::LocalTime l_time;
        // A file that went away since the listing, or whose time cannot be shown, is left out.
        if (!qdv::walltime::FileWriteTime(l_sFolder + l_sEntry, l_nWritten) ||
            !qdv::walltime::ToLocal(l_nWritten, l_time)) {
            continue;
        }
        CTavDirEntryTime l_entry;
        l_entry.m_sName = l_sEntry.c_str();
        l_entry.m_nYear = static_cast<uint16_t>(l_time.year);
        l_entry.m_nMonth = static_cast<uint16_t>(l_time.month);
        l_entry.m_nDay = static_cast<uint16_t>(l_time.day);
        l_entry.m_nHour = static_cast<uint16_t>(l_time.hour);
        l_entry.m_nMinute = static_cast<uint16_t>(l_time.minute);
        l_entry.m_nSecond = static_cast<uint16_t>(l_time.second);

        int32_t l_nAt = r_list.num;
        if (a_bSorted) {
            l_nAt = 0;
            while (l_nAt < r_list.num && !(r_list.element[l_nAt].m_sName >= l_entry.m_sName)) {
                ++l_nAt;
            }
        }
        r_list.Insert(l_entry, l_nAt);
        ++l_nTaken;
    }
    return l_nTaken;
}

void CTavBase::LoadAliases(const CTavString& a_sIniFile)
{
    CTavString l_sIniPath = CTavString(".\\") + a_sIniFile;
    CTavString l_sSection("Alias");
    for (const AliasDefault& l_alias : kAliasDefaults) {
        CTavString l_sName(l_alias.m_pName);
        CTavString l_sDirectory;
        if (!l_alias.m_bFromIni || !m_pIni->ReadIniEntry(l_sDirectory, l_sIniPath, l_sSection, l_sName) ||
            l_sDirectory.IsEmpty()) {
            l_sDirectory = l_alias.m_pDirectory;
        }
        m_pAliases->Add(l_sName, l_sDirectory);
    }
}

void CTavBase::ReadVersionInfo()
{
    std::string l_sVersion;
    if (qdv::registry::ReadValue(kInstallationKey, "Version", l_sVersion)) {
        if (l_sVersion.size() > kMaxRegistryValueLength) {
            l_sVersion.resize(kMaxRegistryValueLength);
        }
        g_sInstalledVersion = l_sVersion.c_str();
    }
    g_sBuildNumber = TAV_VERSION_PRIVATE_BUILD;
    g_sProductVersion = TAV_VERSION_PRODUCT_VERSION;
    g_sInternalName = TAV_VERSION_INTERNAL_NAME;
    g_sLegalNotice = TAV_VERSION_LEGAL_NOTICE;
}

int CTavBase::RunProgram(const CTavString& a_sProgram, const CTavString& a_sCommandLine, int a_bQuit)
{
    if (a_sProgram.IsEmpty()) {
        return 0;
    }
    std::vector<std::string> l_arguments = qdv::process::SplitCommandLine(a_sCommandLine.CStr());
    if (l_arguments.empty()) {
        l_arguments.emplace_back(a_sProgram.CStr());
    }
    if (!qdv::process::Start(qdv::path::ToNative(a_sProgram.CStr()), l_arguments)) {
        return 0;
    }
    if (a_bQuit) {
        TavPostQuitRequest(0);
    }
    return 1;
}

CTavString CTavBase::GetDigestHex(const CTavString& a_sText)
{
    uint8_t l_aDigest[TAV_MD5_DIGEST_SIZE];
    TavMD5(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()), l_aDigest);
    static const char s_aHexDigits[] = "0123456789abcdef";
    char l_aHex[2 * TAV_MD5_DIGEST_SIZE + 1];
    for (int i = 0; i < TAV_MD5_DIGEST_SIZE; ++i) {
        l_aHex[2 * i] = s_aHexDigits[l_aDigest[i] >> 4];
        l_aHex[2 * i + 1] = s_aHexDigits[l_aDigest[i] & 0x0F];
    }
    l_aHex[2 * TAV_MD5_DIGEST_SIZE] = '\0';
    return CTavString(l_aHex);
}

CTavString CTavBase::GetRandomString(int a_nLength)
{
    return m_pRand->GetRandomString(a_nLength);
}
