/*
 * Unpacks a module archive into a numbered work folder, loads the module's info from the loose
 * files there, and packs the folder back into one archive on saving. The record types turn the
 * header, key, resource and string records into little-endian bytes and back, and TModule drives
 * them. Opening runs Close, ReadArchive, ExtractArchive and LoadFromWorkFolder in that order;
 * saving writes the module info to disk first, then lists, measures and streams the folder. The
 * work folder, its alias and its resource directory are shared state, so the directory is
 * rescanned after files there change. Close deletes the files of the work folder, so edits that
 * were not saved go with it.
 */
#include "qdtoolset/qdtftmod.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "platform/walltime.h"
#include "qdtoolset/area.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavbytereader.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"
#include "tavbase/tlktable.h"
#include "tavbase/tavbytewriter.h"

namespace qdtftmod_cpp {

constexpr int32_t kUnpackTitleStrRef = 10337;
constexpr int32_t kPackTitleStrRef = 53124;
// The question gets the names of the surplus expansions filled in, the tail follows after a blank
// line, and the caption titles the message box.
constexpr int32_t kExpansionQuestionStrRef = 83609;
constexpr int32_t kExpansionQuestionTailStrRef = 67052;
constexpr int32_t kExpansionCaptionStrRef = 63840;
// Work folders are tried up to this number.
constexpr int kMaxWorkFolders = 10000;
// Entries are copied through a buffer of this size, never held whole.
constexpr size_t kCopyBuffer = size_t{1} << 20;

using tavbytes::AppendLE16;
using tavbytes::AppendLE32;

// Fills a fixed-width field: longer text is cut at the field's size and shorter text is padded
// with zero bytes. Text that fills the field exactly leaves no terminator, so readers must bound
// their search with strnlen. For example, "MOD " in a field of four bytes takes all four.
void CopyPadded(char* r_pField, size_t a_nSize, const char* a_pText)
{
    // Zeroing first means a null text yields an all-zero field and no bytes of an earlier, longer
    // text survive behind the new one.
    std::memset(r_pField, 0, a_nSize);
    if (a_pText != nullptr) {
        std::memcpy(r_pField, a_pText, strnlen(a_pText, a_nSize));
    }
}

// Serves both tables, with a difference in form: the unpack table keeps the leading dot because
// its text is appended straight to a resource name, while the pack table omits it because it is
// compared with what follows the last dot.
struct TTypeExtension {
    uint16_t m_nType;
    const char* m_pExtension;
};

// What unpacking writes: resource type -> extension. Any other type is not unpacked.
constexpr TTypeExtension kUnpacked[] = {
    {2009, ".nss"}, {2010, ".ncs"}, {2011, ".mod"}, {2012, ".are"}, {2013, ".set"}, {2014, ".ifo"}, {2015, ".bic"},
    {2016, ".wok"}, {2023, ".git"}, {2024, ".bti"}, {2025, ".uti"}, {2026, ".btc"}, {2027, ".utc"}, {2029, ".dlg"},
    {2030, ".itp"}, {2031, ".btt"}, {2032, ".utt"}, {2034, ".bts"}, {2035, ".uts"}, {2038, ".fac"}, {2039, ".bte"},
    {2040, ".ute"}, {2041, ".btd"}, {2042, ".utd"}, {2043, ".btp"}, {2044, ".utp"}, {2045, ".dft"}, {2046, ".gic"},
    {2047, ".gui"}, {2048, ".css"}, {2049, ".ccs"}, {2050, ".btm"}, {2051, ".utm"}, {2054, ".btg"}, {2055, ".utg"},
    {2056, ".jrl"}, {2058, ".utw"}, {2060, ".ssf"}, {2064, ".ndb"}, {2065, ".ptm"}, {2066, ".ptt"},
};
// Pins the number of entries, so adding or dropping one must be confirmed here as well.
static_assert(sizeof(kUnpacked) / sizeof(kUnpacked[0]) == 41);

// What saving packs: extension (lower case, no dot) -> resource type.
constexpr TTypeExtension kPacked[] = {
    {2009, "nss"}, {2010, "ncs"}, {2012, "are"}, {2014, "ifo"}, {2023, "git"}, {2025, "uti"}, {2027, "utc"},
    {2029, "dlg"}, {2030, "itp"}, {2032, "utt"}, {2035, "uts"}, {2038, "fac"}, {2040, "ute"}, {2042, "utd"},
    {2044, "utp"}, {2045, "dft"}, {2046, "gic"}, {2051, "utm"}, {2055, "utg"}, {2056, "jrl"}, {2058, "utw"},
    {2060, "ssf"}, {2064, "ndb"}, {2065, "ptm"}, {2066, "ptt"},
};
// This table is smaller than the unpack table. A type found only there, such as 2016 (.wok),
// reaches the work folder when a module is opened but gets an empty slot when it is saved.
static_assert(sizeof(kPacked) / sizeof(kPacked[0]) == 25);

// The progress window of a long job, when the program has windows at all (the fuzz and benchmark
// programs run the document code without any).
class TJobProgress {
public:
    // Leaves the dialog null when the running application is no QApplication, which turns the
    // other methods into no-ops, so callers need no test of their own. The positions run from 0 to
    // a_nCount.
    TJobProgress(int32_t a_nTitle, int32_t a_nCount)
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            return;
        }
        m_pDialog = std::make_unique<TdlgProgress>(nullptr, false);
        m_pDialog->SetTitle(GetTlkString(a_nTitle));
        m_pDialog->SetTaskRange(0, a_nCount);
        m_pDialog->show();
    }
    // Closing here covers the early returns of the copy loops too, so a failed job does not leave
    // its window open.
    ~TJobProgress()
    {
        if (m_pDialog != nullptr) {
            m_pDialog->close();
        }
    }
    void Position(int32_t a_nPosition)
    {
        if (m_pDialog != nullptr) {
            m_pDialog->SetTaskPosition(a_nPosition);
        }
    }
    void Task(const std::string& a_sName)
    {
        if (m_pDialog != nullptr) {
            m_pDialog->SetTaskText(CTavString(a_sName.c_str()));
            // The job holds the thread, so the window repaints only when events are pumped here.
            // Other pending events are handled as well, which means unrelated handlers can run in
            // the middle of a job.
            QApplication::processEvents();
        }
    }

private:
    std::unique_ptr<TdlgProgress> m_pDialog;
};

// A descriptor closed when it goes out of scope.
class TFile {
public:
    // Takes over the descriptor, so the caller must not close it. A negative value stands for a
    // failed open and is not closed, which lets the result of open() be passed in directly and
    // tested through Get().
    explicit TFile(int a_hFile = -1) : m_hFile(a_hFile) {}
    ~TFile()
    {
        if (m_hFile >= 0) {
            ::close(m_hFile);
        }
    }
    // A copy would close the same number twice, and by the second time the system may have given
    // that number to another file.
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    int Get() const { return m_hFile; }

private:
    int m_hFile;
};

// Keeps calling write() until everything is out, since one call may take only part of the data. If
// 600 of 1000 bytes are taken, the next round starts 600 bytes further on with 400 left. A size of
// zero succeeds without a call.
bool WriteAll(int a_hFile, const uint8_t* a_pData, size_t a_nSize)
{
    while (a_nSize > 0) {
        const ssize_t l_nWritten = ::write(a_hFile, a_pData, a_nSize);
        // A call interrupted by a signal before it wrote anything is simply repeated.
        if (l_nWritten < 0 && errno == EINTR) {
            continue;
        }
        // A result of zero counts as failure too; otherwise the loop could spin without progress.
        if (l_nWritten <= 0) {
            return false;
        }
        a_pData += l_nWritten;
        a_nSize -= static_cast<size_t>(l_nWritten);
    }
    return true;
}

// The Windows-form folder of an alias, ending in a backslash; empty when the alias is not set.
CTavString AliasFolder(const char* a_pAlias)
{
    if (g_pTavBase == nullptr) {
        return CTavString();
    }
    CTavString l_sFolder = g_pTavBase->m_pAliases->GetAliasPath(CTavString(a_pAlias));
    // The closing backslash lets callers append a name directly, as in the folder followed by
    // "temp0".
    if (!l_sFolder.IsEmpty() && l_sFolder[l_sFolder.GetLength() - 1] != '\\') {
        l_sFolder = l_sFolder + CTavString("\\");
    }
    return l_sFolder;
}

// Uses lstat, so a symbolic link that points at a directory is refused. An empty path is false
// without touching the disk.
bool IsDirectoryNoFollow(const std::string& a_sNativePath)
{
    struct stat l_info {};
    return !a_sNativePath.empty() && ::lstat(a_sNativePath.c_str(), &l_info) == 0 && S_ISDIR(l_info.st_mode);
}

// Uses stat, so unlike the directory test above, a link to a regular file is accepted.
bool IsRegularFile(const std::string& a_sNativePath)
{
    struct stat l_info {};
    return !a_sNativePath.empty() && ::stat(a_sNativePath.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

}  // namespace qdtftmod_cpp

using qdtftmod_cpp::AppendLE16;
using qdtftmod_cpp::AppendLE32;

// ---------------------------------------------------------------------------------------------
// Records

TModuleFile::TModuleFile()
{
    Reset();
}

// Zeroes every field. Read starts with it, so a failed read does not leave values of an earlier
// header behind.
void TModuleFile::Clear()
{
    std::memset(FileType, 0, sizeof(FileType));
    std::memset(FileVersion, 0, sizeof(FileVersion));
    LanguageCount = LocalizedStringSize = EntryCount = 0;
    OffsetToLocalizedString = OffsetToKeyList = OffsetToResourceList = 0;
    BuildYear = BuildDay = DescriptionStrRef = 0;
    std::memset(Reserved, 0, sizeof(Reserved));
}

// Gives the header of an empty archive, type "MOD " and version "V1.0", which are values that
// ReadArchive accepts.
void TModuleFile::Reset()
{
    Clear();
    // The trailing space belongs to the tag: without it the fourth byte would be zero and the
    // comparison in ReadArchive would fail.
    SetFileType("MOD ");
    // Composed from the major number 1 and the minor number 0.
    const char l_version[5] = {'V', static_cast<char>('0' + 1), '.', static_cast<char>('0' + 0), 0};
    SetVersion(l_version);
    LocalizedStringSize = 0;
}

void TModuleFile::SetFileType(const char* a_pText)
{
    qdtftmod_cpp::CopyPadded(FileType, sizeof(FileType), a_pText);
}

void TModuleFile::SetVersion(const char* a_pText)
{
    qdtftmod_cpp::CopyPadded(FileVersion, sizeof(FileVersion), a_pText);
}

// Reads the fields in the order in which Write stores them, and uses only the first kSize bytes.
// It tests the length but not the meaning; type and version are judged by ReadArchive.
bool TModuleFile::Read(const uint8_t* a_pBytes, size_t a_nSize)
{
    Clear();
    if (a_pBytes == nullptr || a_nSize < kSize) {
        return false;
    }
    CTavByteReader l_reader(a_pBytes, kSize);
    l_reader.ReadBytes(FileType, sizeof(FileType));
    l_reader.ReadBytes(FileVersion, sizeof(FileVersion));
    LanguageCount = l_reader.ReadU32();
    LocalizedStringSize = l_reader.ReadU32();
    EntryCount = l_reader.ReadU32();
    OffsetToLocalizedString = l_reader.ReadU32();
    OffsetToKeyList = l_reader.ReadU32();
    OffsetToResourceList = l_reader.ReadU32();
    BuildYear = l_reader.ReadU32();
    BuildDay = l_reader.ReadU32();
    DescriptionStrRef = l_reader.ReadU32();
    l_reader.ReadBytes(Reserved, sizeof(Reserved));
    return !l_reader.HasFailed();
}

// Appends the header to r_out and stamps the current local date into the fields first, which is
// why it is not const. Counts and offsets must be set before the call. If the local time cannot be
// had, the build date already in the fields is written.
void TModuleFile::Write(std::string& r_out)
{
    qdv::walltime::LocalTime l_time;
    if (qdv::walltime::ToLocal(qdv::walltime::Now(), l_time)) {
        static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
        const bool l_bLeap = (l_time.year % 4 == 0 && l_time.year % 100 != 0) || l_time.year % 400 == 0;
        // A month outside 1 to 12 falls back to January, so the table index stays within its
        // twelve entries.
        const int l_nMonth = l_time.month >= 1 && l_time.month <= 12 ? l_time.month : 1;
        // The day of the year, counted from zero, with the leap day added from March on. 1 March
        // of a leap year gives 59 + 1 - 1 + 1 = 60, and 1 January gives 0.
        const int l_nDay = kDaysBefore[l_nMonth - 1] + l_time.day - 1 + (l_bLeap && l_nMonth > 2 ? 1 : 0);
        // The year is stored as an offset from 1900, so 2024 becomes 124.
        BuildYear = static_cast<uint32_t>(l_time.year - 1900);
        BuildDay = static_cast<uint32_t>(l_nDay < 0 ? 0 : l_nDay);
    }
    // Set on every write, so a description reference taken in from an opened archive is not
    // carried over.
    DescriptionStrRef = 0xFFFFFFFF;
    r_out.append(FileType, sizeof(FileType));
    r_out.append(FileVersion, sizeof(FileVersion));
    // The order of this list is the layout in the file and must match the order of the reads in
    // Read.
    for (uint32_t l_nValue : {LanguageCount, LocalizedStringSize, EntryCount, OffsetToLocalizedString, OffsetToKeyList,
                              OffsetToResourceList, BuildYear, BuildDay, DescriptionStrRef}) {
        AppendLE32(r_out, l_nValue);
    }
    r_out.append(reinterpret_cast<const char*>(Reserved), sizeof(Reserved));
}

void TModuleKey::Clear()
{
    std::memset(ResRef, 0, sizeof(ResRef));
    ResID = 0;
    ResType = 0;
    Reserved = 0;
}

void TModuleKey::SetResRef(const char* a_pText)
{
    qdtftmod_cpp::CopyPadded(ResRef, sizeof(ResRef), a_pText);
}

// Stops at the first zero byte or at the end of the field, because a name of full length has no
// terminator.
std::string TModuleKey::GetResRef() const
{
    return std::string(ResRef, strnlen(ResRef, sizeof(ResRef)));
}

// After a null or short buffer the record stays cleared, and its name is therefore empty, which
// ExtractArchive skips.
bool TModuleKey::Read(const uint8_t* a_pBytes, size_t a_nSize)
{
    Clear();
    if (a_pBytes == nullptr || a_nSize < kSize) {
        return false;
    }
    CTavByteReader l_reader(a_pBytes, kSize);
    l_reader.ReadBytes(ResRef, sizeof(ResRef));
    ResID = l_reader.ReadU32();
    ResType = l_reader.ReadU16();
    Reserved = l_reader.ReadU16();
    return !l_reader.HasFailed();
}

// Writes the whole name field with its padding, so each key takes the same space and key i can be
// found by multiplication.
void TModuleKey::Write(std::string& r_out) const
{
    r_out.append(ResRef, sizeof(ResRef));
    AppendLE32(r_out, ResID);
    AppendLE16(r_out, ResType);
    AppendLE16(r_out, Reserved);
}

void TModuleResource::Clear()
{
    OffsetToResource = 0;
    ResourceSize = 0;
}

// Offset and size are 32-bit values, which is what limits the total size that WriteArchive lets
// through.
bool TModuleResource::Read(const uint8_t* a_pBytes, size_t a_nSize)
{
    Clear();
    if (a_pBytes == nullptr || a_nSize < kSize) {
        return false;
    }
    CTavByteReader l_reader(a_pBytes, kSize);
    OffsetToResource = l_reader.ReadU32();
    ResourceSize = l_reader.ReadU32();
    return !l_reader.HasFailed();
}

void TModuleResource::Write(std::string& r_out) const
{
    AppendLE32(r_out, OffsetToResource);
    AppendLE32(r_out, ResourceSize);
}

void TModuleString::Clear()
{
    LanguageID = 0;
    StringSize = 0;
    Text.clear();
}

// Reads only the eight bytes in front of the text. The caller has to check StringSize against the
// archive before it makes room for the text and reads it.
bool TModuleString::ReadHead(const uint8_t* a_pBytes, size_t a_nSize)
{
    Clear();
    if (a_pBytes == nullptr || a_nSize < 8) {
        return false;
    }
    CTavByteReader l_reader(a_pBytes, 8);
    LanguageID = l_reader.ReadU32();
    StringSize = l_reader.ReadU32();
    return !l_reader.HasFailed();
}

// The length comes from Text and not from StringSize, so the two cannot disagree in the file. A
// text of 5 bytes takes 8 + 5 = 13, the same sum WriteArchive uses for its offsets.
void TModuleString::Write(std::string& r_out) const
{
    AppendLE32(r_out, LanguageID);
    AppendLE32(r_out, static_cast<uint32_t>(Text.size()));
    r_out.append(Text);
}

// ---------------------------------------------------------------------------------------------
// Type tables and names

namespace qdv::modarchive {

// Returns null for a type outside the table, which makes ExtractArchive pass over the entry.
const char* UnpackExtension(uint16_t a_nType)
{
    for (const auto& l_entry : qdtftmod_cpp::kUnpacked) {
        if (l_entry.m_nType == a_nType) {
            return l_entry.m_pExtension;
        }
    }
    return nullptr;
}

// The one rule for names in both directions: 1 to 16 bytes, a plain file name, no control bytes
// and no separators. Unpacking, packing and the area methods all rely on it before a name becomes
// part of a path. The limit counts bytes, so a multi-byte character uses up more than one.
bool IsAcceptedEntryName(const std::string& a_sName)
{
    if (a_sName.empty() || a_sName.size() > 16 || !qdv::path::IsPlainFileName(a_sName)) {
        return false;
    }
    for (char l_c : a_sName) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control bytes. As it is, they pass.
        const unsigned char l_byte = static_cast<unsigned char>(l_c);
        if (l_byte < 0x20 || l_byte == 0x7F || l_c == ':' || l_c == '/' || l_c == '\\') {
            return false;
        }
    }
    return true;
}

// Splits at the last dot and looks the extension up without regard to case. "Guard.UTC" gives the
// name "Guard" and type 2027; "a.b.utc" gives "a.b". The result 0xFFFF means the file is not
// packed, and r_pResRef is written only on success.
uint16_t PackedType(const std::string& a_sFileName, std::string* r_pResRef)
{
    const size_t l_nDot = a_sFileName.rfind('.');
    if (l_nDot == std::string::npos) {
        return 0xFFFF;
    }
    const std::string l_sResRef = a_sFileName.substr(0, l_nDot);
    std::string l_sExtension = a_sFileName.substr(l_nDot + 1);
    for (char& l_c : l_sExtension) {
        // Lowers only A to Z, so the result does not depend on the locale.
        l_c = (l_c >= 'A' && l_c <= 'Z') ? static_cast<char>(l_c - 'A' + 'a') : l_c;
    }
    if (!IsAcceptedEntryName(l_sResRef)) {
        return 0xFFFF;
    }
    for (const auto& l_entry : qdtftmod_cpp::kPacked) {
        if (l_sExtension != l_entry.m_pExtension) {
            continue;
        }
        // The module info is packed only under its own name.
        if (l_entry.m_nType == 2014 && !CTavString(l_sResRef.c_str()).CompareNoCase(CTavString("module"))) {
            // CompareNoCase is true for equal names, so "Module.IFO" passes and "other.ifo" is
            // turned away here.
            return 0xFFFF;
        }
        if (r_pResRef != nullptr) {
            *r_pResRef = l_sResRef;
        }
        return l_entry.m_nType;
    }
    return 0xFFFF;
}

}  // namespace qdv::modarchive

// ---------------------------------------------------------------------------------------------
// Module

TModule::TModule() = default;

// Close comes first because it still uses the registration to rescan the emptied folder; it leaves
// the alias and the resource directory in place, and the second call takes those away.
TModule::~TModule()
{
    Close();
    UnregisterWorkFolder();
}

// Keeps an empty work folder empty in native form, so callers can test the result before they
// build a path from it.
std::string TModule::NativeWorkFolder() const
{
    return WorkFolder.IsEmpty() ? std::string() : qdv::path::ToNative(WorkFolder.CStr());
}

// Adopts a folder that already exists. On failure the work folder is empty and nothing is
// registered. It does not call Close, so the files of the folder used before stay on disk.
bool TModule::SetWorkFolder(const CTavString& a_sWorkFolder)
{
    UnregisterWorkFolder();
    WorkFolder = a_sWorkFolder;
    // Other code joins a backslash and a name to this path, so trailing ones are cut. The length
    // test leaves a lone backslash as it is.
    while (WorkFolder.GetLength() > 1 && WorkFolder[WorkFolder.GetLength() - 1] == '\\') {
        WorkFolder = WorkFolder.Left(WorkFolder.GetLength() - 1);
    }
    struct stat l_info {};
    const std::string l_sNative = NativeWorkFolder();
    if (WorkFolder.IsEmpty() || ::stat(l_sNative.c_str(), &l_info) != 0 || !S_ISDIR(l_info.st_mode) ||
        g_pTavBase == nullptr || g_pTavResMan == nullptr) {
        WorkFolder = CTavString();
        return false;
    }
    RegisterWorkFolder();
    return true;
}

// May be called repeatedly: each call points the alias at the current work folder and rescans it.
void TModule::RegisterWorkFolder()
{
    if (WorkFolder.IsEmpty() || g_pTavBase == nullptr || g_pTavResMan == nullptr) {
        return;
    }
    // An alias added again would stand behind the old one: re-point it by removing it first.
    g_pTavBase->m_pAliases->Remove(kWorkFolderAlias);
    g_pTavBase->m_pAliases->Add(kWorkFolderAlias, WorkFolder);
    // The directory goes by a fixed name, so it is added once; a later change of folder needs only
    // the new alias and the rescan below.
    if (!m_bRegistered) {
        g_pTavResMan->AddResourceDirectory(kWorkFolderDirectory);
        m_bRegistered = true;
    }
    g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
}

// Undoes the registration in reverse order, directory before alias. The flag makes a second call
// harmless.
void TModule::UnregisterWorkFolder()
{
    if (!m_bRegistered) {
        return;
    }
    m_bRegistered = false;
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->RemoveResourceDirectory(kWorkFolderDirectory);
    }
    if (g_pTavBase != nullptr) {
        g_pTavBase->m_pAliases->Remove(kWorkFolderAlias);
    }
}

// Appends Windows-form paths to r_paths without clearing it first. A missing or unreadable folder
// adds nothing.
void TModule::ListWorkFolder(std::vector<CTavString>& r_paths) const
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (WorkFolder.IsEmpty() || !qdv::folders::ListBelow(NativeWorkFolder(), "", l_entries)) {
        return;
    }
    for (const auto& l_entry : l_entries) {
        r_paths.push_back(WorkFolder + CTavString("\\") + CTavString(l_entry.m_sName.c_str()));
    }
}

// Expects a folder ending in a backslash, because the new name is appended directly. WorkFolder is
// set only on success. With temp0 and temp1 taken, the result is temp2; the last number tried is
// 9999.
bool TModule::CreateWorkFolder(const CTavString& a_sModulesFolder)
{
    const std::string l_sModules = qdv::path::ToNative(a_sModulesFolder.CStr());
    if (l_sModules.empty()) {
        return false;
    }
    for (int l_nNumber = 0; l_nNumber < qdtftmod_cpp::kMaxWorkFolders; ++l_nNumber) {
        const std::string l_sName = "temp" + std::to_string(l_nNumber);
        // Creating is the test: a folder (or a link) of that name already there means the next N.
        if (::mkdir((l_sModules + "/" + l_sName).c_str(), 0755) == 0) {
            WorkFolder = a_sModulesFolder + CTavString(l_sName.c_str());
            return true;
        }
        // Only a taken name is worth another try. Other errors, such as missing permission or a
        // full disk, end the search at once.
        if (errno != EEXIST) {
            TavResLog("Module work folder %s/%s cannot be created: %s", l_sModules.c_str(), l_sName.c_str(),
                      std::strerror(errno));
            return false;
        }
    }
    TavResLog("Module work folder: every name up to temp%d is taken in %s", qdtftmod_cpp::kMaxWorkFolders - 1,
              l_sModules.c_str());
    return false;
}

// Reports no result: when it stops early, Info is still null and the work folder empty, and Save
// then answers with kModuleInfoNotWritten.
void TModule::New()
{
    Close();
    Reset();
    m_bEdited = true;
    const CTavString l_sModules = qdtftmod_cpp::AliasFolder("MODULES");
    const std::string l_sNativeModules = qdv::path::ToNative(l_sModules.CStr());
    std::error_code l_error;
    // The existing folder is tested first because create_directories returns false when there was
    // nothing to create.
    if (l_sModules.IsEmpty() || (!std::filesystem::is_directory(l_sNativeModules, l_error) &&
                                 !std::filesystem::create_directories(l_sNativeModules, l_error))) {
        TavResLog("New module: the MODULES folder %s cannot be made", l_sNativeModules.c_str());
        return;
    }
    if (!CreateWorkFolder(l_sModules)) {
        return;
    }
    Info = std::make_unique<TIFO>();
    Info->CreatorId = 2;
    Info->ModuleVersion = 3;
    // Written before the folder is registered, so the scan in RegisterWorkFolder already finds the
    // file. The info's resource name is set only after that.
    Info->WriteIFO(CTavString((NativeWorkFolder() + "/module.ifo").c_str()));
    RegisterWorkFolder();
    if (!Info->m_cResRef.IsValid()) {
        Info->SetResRef(CResRef("module"));
    }
    FactionSystem l_factions;
    l_factions.Save();
}

// Drops the current module first, even if the new archive turns out to be unreadable. After a
// failure, what was already unpacked stays in the work folder until the next Close.
int32_t TModule::Open(const CTavString& a_sArchivePath)
{
    Close();
    ArchivePath = a_sArchivePath;
    const int32_t l_nResult = ReadArchive();
    if (l_nResult != kModuleOk) {
        return l_nResult;
    }
    return LoadFromWorkFolder();
}

// Checks the archive from the outside in: file, header, type, version, description strings. It
// fills the inherited header fields and Strings before it hands the open file to ExtractArchive.
int32_t TModule::ReadArchive()
{
    const std::string l_sPath = qdv::path::ToNative(ArchivePath.CStr());
    // O_NONBLOCK keeps the open from waiting on a pipe, and the fstat below then admits only a
    // regular file. Testing the descriptor instead of the path means the file tested is the file
    // read.
    qdtftmod_cpp::TFile l_file(l_sPath.empty() ? -1 : ::open(l_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat l_info {};
    if (l_file.Get() < 0 || ::fstat(l_file.Get(), &l_info) != 0 || !S_ISREG(l_info.st_mode)) {
        TavResLog("Module archive %s cannot be opened", l_sPath.c_str());
        return kModuleNotAnArchive;
    }
    const uint64_t l_nSize = static_cast<uint64_t>(l_info.st_size);
    uint8_t l_header[kSize];
    if (l_nSize < kSize || !qdv::os::ReadFullyAt(l_file.Get(), 0, l_header, kSize) ||
        !TModuleFile::Read(l_header, kSize)) {
        TavResLog("Module archive %s: the header lies outside the file", l_sPath.c_str());
        return kModuleNotAnArchive;
    }
    const auto l_isDigit = [](char a_c) { return a_c >= '0' && a_c <= '9'; };
    if (std::memcmp(FileType, "MOD ", 4) != 0 || FileVersion[0] != 'V' || !l_isDigit(FileVersion[1]) ||
        FileVersion[2] != '.' || !l_isDigit(FileVersion[3])) {
        TavResLog("Module archive %s: not a module archive", l_sPath.c_str());
        return kModuleNotAnArchive;
    }
    const int l_nMajor = FileVersion[1] - '0';
    const int l_nMinor = FileVersion[3] - '0';
    // "V1.0" and "V0.9" pass, while "V1.1" and "V2.0" are too new.
    if (l_nMajor > 1 || (l_nMajor == 1 && l_nMinor > 0)) {
        TavResLog("Module archive %s: version %.4s is newer than this editor reads", l_sPath.c_str(), FileVersion);
        return kModuleTooNew;
    }
    // The strings lie back to back, so each position follows from the length before it. A string
    // at 200 with 20 bytes of text puts the next at 200 + 8 + 20 = 228. The position has 64 bits
    // so that adding 32-bit lengths does not wrap.
    uint64_t l_nPosition = OffsetToLocalizedString;
    for (uint32_t i = 0; i < LanguageCount; ++i) {
        uint8_t l_head[8];
        auto l_pString = std::make_unique<TModuleString>();
        // The head is checked before it is read, and the text length before Text is resized, so a
        // false length cannot cause a huge allocation. Each round uses up at least eight bytes of
        // the file, which also ends the loop when LanguageCount is absurdly large.
        if (!TavRegionFits(l_nSize, l_nPosition, 1, 8) || !qdv::os::ReadFullyAt(l_file.Get(), l_nPosition, l_head, 8) ||
            !l_pString->ReadHead(l_head, 8) || !TavRegionFits(l_nSize, l_nPosition + 8, l_pString->StringSize, 1)) {
            TavResLog("Module archive %s: description string %u lies outside the file", l_sPath.c_str(), i);
            return kModuleUnpackFailed;
        }
        l_pString->Text.resize(l_pString->StringSize);
        if (!qdv::os::ReadFullyAt(l_file.Get(), l_nPosition + 8, l_pString->Text.data(), l_pString->StringSize)) {
            return kModuleUnpackFailed;
        }
        l_nPosition += 8 + uint64_t{l_pString->StringSize};
        Strings.push_back(std::move(l_pString));
    }
    return ExtractArchive(l_file.Get(), l_nSize);
}

// Creates a new work folder, loads the whole key list, and copies the data of the entries one at a
// time. A failure returns at once and leaves the files written so far in the folder.
int32_t TModule::ExtractArchive(int a_hArchive, uint64_t a_nArchiveSize)
{
    const CTavString l_sModules = qdtftmod_cpp::AliasFolder("MODULES");
    if (l_sModules.IsEmpty() || !CreateWorkFolder(l_sModules)) {
        return kModuleNoWorkFolder;
    }
    const std::string l_sFolder = NativeWorkFolder();
    // Has to come before the key buffer is allocated, since EntryCount is taken from the file and
    // sets the buffer's size.
    if (!TavRegionFits(a_nArchiveSize, OffsetToKeyList, EntryCount, TModuleKey::kSize)) {
        TavResLog("Module archive %s: the key list lies outside the file", ArchivePath.CStr());
        return kModuleUnpackFailed;
    }
    // Files are created relative to this descriptor, so they land in this folder even if its path
    // is renamed meanwhile.
    qdtftmod_cpp::TFile l_folder(::open(l_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (l_folder.Get() < 0) {
        return kModuleNoWorkFolder;
    }
    std::vector<uint8_t> l_keys(size_t{EntryCount} * TModuleKey::kSize);
    if (!qdv::os::ReadFullyAt(a_hArchive, OffsetToKeyList, l_keys.data(), l_keys.size())) {
        return kModuleUnpackFailed;
    }
    qdtftmod_cpp::TJobProgress l_progress(qdtftmod_cpp::kUnpackTitleStrRef, static_cast<int32_t>(EntryCount));
    std::vector<uint8_t> l_buffer;
    uint32_t l_nRefused = 0;
    for (uint32_t i = 0; i < EntryCount; ++i) {
        l_progress.Position(static_cast<int32_t>(i));
        TModuleKey l_key;
        l_key.Read(l_keys.data() + size_t{i} * TModuleKey::kSize, TModuleKey::kSize);
        const std::string l_sResRef = l_key.GetResRef();
        // WriteEntries stores such empty keys for files it does not pack, so they are normal and
        // not an error.
        if (l_sResRef.empty()) {
            continue;
        }
        l_progress.Task(l_sResRef);
        const char* l_pExtension = qdv::modarchive::UnpackExtension(l_key.ResType);
        if (l_pExtension == nullptr) {
            continue;
        }
        // Entry names are outside input: only a plain name becomes a file of the work folder.
        if (!qdv::modarchive::IsAcceptedEntryName(l_sResRef)) {
            ++l_nRefused;
            TavResLog("Module archive %s: entry %u has a name that is no plain file name; skipped", ArchivePath.CStr(),
                      i);
            continue;
        }
        // Key i belongs to resource record i; the key's ResID is not consulted. The sum is made in
        // 64 bits, since offset and index together can exceed 32.
        const uint64_t l_nRecord = uint64_t{OffsetToResourceList} + uint64_t{i} * TModuleResource::kSize;
        uint8_t l_recordBytes[TModuleResource::kSize];
        TModuleResource l_resource;
        // The order matters: the record must lie in the file before it is read, and its contents
        // are needed to check the data. Unlike a refused name, which costs one entry, a bad
        // position ends the whole unpacking.
        if (!TavRegionFits(a_nArchiveSize, l_nRecord, 1, TModuleResource::kSize) ||
            !qdv::os::ReadFullyAt(a_hArchive, l_nRecord, l_recordBytes, sizeof(l_recordBytes)) ||
            !l_resource.Read(l_recordBytes, sizeof(l_recordBytes)) ||
            !TavRegionFits(a_nArchiveSize, l_resource.OffsetToResource, l_resource.ResourceSize, 1)) {
            TavResLog("Module archive %s: the data of entry %u (%s) lies outside the file", ArchivePath.CStr(), i,
                      l_sResRef.c_str());
            return kModuleUnpackFailed;
        }
        const std::string l_sName = l_sResRef + l_pExtension;
        // With O_TRUNC, a later entry of the same name and type replaces the earlier one.
        // O_NOFOLLOW refuses to write through a link.
        qdtftmod_cpp::TFile l_out(
            ::openat(l_folder.Get(), l_sName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (l_out.Get() < 0) {
            TavResLog("Module archive %s: %s cannot be created in the work folder", ArchivePath.CStr(),
                      l_sName.c_str());
            return kModuleUnpackFailed;
        }
        uint64_t l_nDone = 0;
        // Copies in pieces of at most 1 MiB: 2.5 MiB go as 1 MiB, 1 MiB and 0.5 MiB. An entry of
        // size zero skips the loop and leaves an empty file.
        while (l_nDone < l_resource.ResourceSize) {
            const size_t l_nChunk =
                static_cast<size_t>(std::min<uint64_t>(qdtftmod_cpp::kCopyBuffer, l_resource.ResourceSize - l_nDone));
            // The buffer only grows, up to the largest piece needed so far, and is reused for the
            // following entries.
            l_buffer.resize(std::max(l_buffer.size(), l_nChunk));
            if (!qdv::os::ReadFullyAt(a_hArchive, l_resource.OffsetToResource + l_nDone, l_buffer.data(), l_nChunk) ||
                !qdtftmod_cpp::WriteAll(l_out.Get(), l_buffer.data(), l_nChunk)) {
                TavResLog("Module archive %s: %s could not be written", ArchivePath.CStr(), l_sName.c_str());
                return kModuleUnpackFailed;
            }
            l_nDone += l_nChunk;
        }
    }
    if (l_nRefused > 0) {
        TavResLog("Module archive %s: %u entries with unsafe names were skipped", ArchivePath.CStr(), l_nRefused);
    }
    return kModuleOk;
}

// The results up to the expansion question stop the loading. A missing talk table or hak pak is
// reported as well, but the module is loaded by then. Info exists after every return, since it is
// created before the first test.
int32_t TModule::LoadFromWorkFolder()
{
    RegisterWorkFolder();
    Info = std::make_unique<TIFO>();
    // Tested on disk in the work folder itself, so module info found elsewhere does not count.
    if (WorkFolder.IsEmpty() ||
        !qdtftmod_cpp::IsRegularFile(qdv::path::ToNative((WorkFolder + CTavString("\\Module.IFO")).CStr()))) {
        return kModuleNoInfo;
    }
    Info->SetResRef(CResRef("module"));
    if (Info->ReadIFO() != 1) {
        return kModuleInfoUnreadable;
    }
    if (!Info->IsMinGameVersionSupported()) {
        return kModuleTooNew;
    }
    Info->RaiseMinGameVersion();

    const uint16_t l_nNeeded = Info->ExpansionPack;
    const uint16_t l_nInstalled = InstalledExpansions;
    // Each bit is one expansion. Needed 1 and installed 3 leaves 1 & ~3 = 0, so the module can
    // open; needed 4 and installed 3 leaves 4, which is missing.
    if ((l_nNeeded & ~l_nInstalled) != 0) {
        return kModuleExpansionMissing;
    }
    // The opposite case, with more installed than needed: 3 & ~1 = 2 names the surplus expansion
    // in the question.
    if ((l_nInstalled & ~l_nNeeded) != 0) {
        std::vector<CTavString> l_names;
        GetExpansionNames(static_cast<uint16_t>(l_nInstalled & ~l_nNeeded), &l_names);
        std::string l_sNames;
        for (const CTavString& l_sName : l_names) {
            l_sNames += std::string(l_sNames.empty() ? "" : "\n") + l_sName.CStr();
        }
        const CTavString l_sText =
            FormatTlkString(qdtftmod_cpp::kExpansionQuestionStrRef, CTavString(l_sNames.c_str())) + CTavString("\n\n") +
            GetTlkString(qdtftmod_cpp::kExpansionQuestionTailStrRef);
        const qdv::forms::Answer l_answer = MessageBoxHidingPreview(
            nullptr, TavToQString(l_sText), TavToQString(GetTlkString(qdtftmod_cpp::kExpansionCaptionStrRef)),
            qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNo, qdv::forms::Answer::kNo);
        // No is the default answer, and everything but Yes abandons the opening.
        if (l_answer != qdv::forms::Answer::kYes) {
            return kModuleExpansionDeclined;
        }
        // The module now requires the union of both sets: 1 | 3 = 3.
        Info->ExpansionPack = static_cast<uint16_t>(l_nNeeded | l_nInstalled);
    }

    int32_t l_nResult = kModuleOk;
    // Set before a custom table can be opened, because Close closes that table only when this flag
    // is set.
    m_bEdited = true;
    if (g_pTlkTable != nullptr) {
        // The table of an earlier module goes even when this one names none.
        g_pTlkTable->CloseCustomTable();
        if (!Info->CustomTlk.IsEmpty() && (!IsAcceptedHakName(Info->CustomTlk) ||
                                           !g_pTlkTable->OpenCustomTable(CTavString("TLK:") + Info->CustomTlk))) {
            l_nResult = kModuleTlkMissing;
        }
    } else if (!Info->CustomTlk.IsEmpty()) {
        l_nResult = kModuleTlkMissing;
    }
    // Overwrites a missing talk table in the result, so when both are missing only the hak pak is
    // reported.
    if (!Info->LoadHakPaks()) {
        l_nResult = kModuleHakMissing;
    }
    return l_nResult;
}

// Picks up the files left in temp0 without an archive. From then on the folder belongs to this
// module, and Close deletes its files. The result is false for a missing talk table or hak pak
// too, although the module is loaded then.
bool TModule::RecoverWorkFolder()
{
    Close();
    const CTavString l_sModules = qdtftmod_cpp::AliasFolder("MODULES");
    if (l_sModules.IsEmpty()) {
        return false;
    }
    WorkFolder = l_sModules + CTavString("temp0");
    // The folder must be a real one: a link named temp0 would make the editor work, and later
    // delete, somewhere else.
    if (!qdtftmod_cpp::IsDirectoryNoFollow(NativeWorkFolder())) {
        TavResLog("Module work folder %s is no folder of its own; not recovered", NativeWorkFolder().c_str());
        WorkFolder = CTavString();
        return false;
    }
    const int32_t l_nResult = LoadFromWorkFolder();
    // No archive header was read here, so the description strings are taken from the module info.
    SetStringsFromDescription(Info->ModuleDescription);
    return l_nResult == kModuleOk;
}

// Brings the area list up to date, writes the module info into the work folder and packs the
// folder. The info must be on disk first, because WriteArchive packs what it finds there.
int32_t TModule::Save(const CTavString& a_sArchivePath)
{
    if (a_sArchivePath.IsEmpty()) {
        return kModuleNoPath;
    }
    if (Info == nullptr || WorkFolder.IsEmpty()) {
        return kModuleInfoNotWritten;
    }
    if (g_pTavResMan != nullptr) {
        // The rescan makes area files that were added since the last one show up in the names
        // below.
        g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
        // Only the work folder's own areas: those of hak paks, override folders or the game data
        // never enter the module's list. The info's key table is the work folder's.
        if (!Info->m_cResRef.IsValid()) {
            Info->SetResRef(CResRef("module"));
        }
        CTavStringList* l_pNames =
            Info->m_pRes != nullptr ? g_pTavResMan->GetResourceNamesOfTypeInTable(2012, Info->m_pRes) : nullptr;
        for (int32_t i = 0; l_pNames != nullptr && i < l_pNames->GetCount(); ++i) {
            const CTavString& l_sName = *l_pNames->GetString(i);
            bool l_bKnown = false;
            // Compared without case, so an area that is already listed in another spelling is not
            // added twice.
            for (const auto& l_pArea : Info->Areas) {
                l_bKnown = l_bKnown || l_pArea->GetResRefStr().CompareNoCase(l_sName);
            }
            if (!l_bKnown) {
                Info->Areas.push_back(std::make_unique<CResRef>(l_sName));
            }
        }
        // The list returned by the resource manager is released here; deleting a null pointer does
        // nothing.
        delete l_pNames;
    }
    // "module.ifo" and "Module.IFO" are one file: the name resolves ignoring case.
    const std::string l_sInfo = qdv::path::ToNative((WorkFolder + CTavString("\\Module.IFO")).CStr());
    if (Info->WriteIFO(CTavString(l_sInfo.c_str())) == 0) {
        return kModuleInfoNotWritten;
    }
    // Replaces the strings read from the archive, so the header always carries the current
    // description.
    SetStringsFromDescription(Info->ModuleDescription);
    // Changes only once the info is written, but stays changed if the packing then fails.
    ArchivePath = a_sArchivePath;
    return WriteArchive();
}

// Computes the whole layout in advance: header, strings, key list, a zero gap, resource list,
// data. Each listed entry takes a slot in the lists, even one that is not packed, so indexes stay
// equal to positions in the listing.
int32_t TModule::WriteArchive()
{
    const std::string l_sArchive = qdv::path::ToNative(ArchivePath.CStr());
    const std::string l_sFolder = NativeWorkFolder();
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (l_sArchive.empty() || l_sFolder.empty() || !qdv::folders::ListBelow(l_sFolder, "", l_entries)) {
        TavResLog("Module archive %s not written: the work folder cannot be listed", l_sArchive.c_str());
        return kModuleArchiveNotWritten;
    }
    // Everything is listed and measured first, so every offset is known before the first byte.
    std::vector<TListedFile> l_listing;
    for (const auto& l_entry : l_entries) {
        TListedFile l_file;
        l_file.m_sName = l_entry.m_sName;
        // Everything that is no plain file, links included, is treated like a folder and gets an
        // empty slot.
        l_file.m_bFolder = l_entry.m_kind != qdv::folders::EntryKind::kFile;
        struct stat l_info {};
        if (!l_file.m_bFolder && ::lstat((l_sFolder + "/" + l_entry.m_sName).c_str(), &l_info) == 0) {
            l_file.m_nSize = static_cast<uint64_t>(l_info.st_size);
        }
        l_listing.push_back(std::move(l_file));
    }
    uint64_t l_nStrings = 0;
    for (const auto& l_pString : Strings) {
        l_nStrings += 8 + l_pString->Text.size();
    }
    const uint64_t l_nCount = l_listing.size();
    // The record size counts twice because the gap between the lists is as long as the resource
    // list itself.
    uint64_t l_nEnd = kSize + l_nStrings + l_nCount * (TModuleKey::kSize + 2 * TModuleResource::kSize);
    for (const TListedFile& l_file : l_listing) {
        if (!l_file.m_bFolder && qdv::modarchive::PackedType(l_file.m_sName) != 0xFFFF) {
            l_nEnd += l_file.m_nSize;
        }
    }
    // The sum is held in 64 bits and tested before the 32-bit header fields are filled, so none of
    // the casts and offsets below can wrap.
    if (l_nEnd > 0xFFFFFFFFull) {
        TavResLog("Module archive %s not written: the module is larger than the format's 4 GB", l_sArchive.c_str());
        return kModuleArchiveNotWritten;
    }
    LanguageCount = static_cast<uint32_t>(Strings.size());
    LocalizedStringSize = static_cast<uint32_t>(l_nStrings);
    EntryCount = static_cast<uint32_t>(l_nCount);
    OffsetToLocalizedString = kSize;
    OffsetToKeyList = kSize + LocalizedStringSize;
    // With two entries and 28 bytes of strings, the keys begin at kSize + 28, and the resource
    // list follows after two keys and a gap of two records.
    OffsetToResourceList = OffsetToKeyList + EntryCount * TModuleKey::kSize + EntryCount * TModuleResource::kSize;

    std::string l_sError;
    // Returning false from the callback makes the write fail. The header and strings go out first,
    // and the entries are not started if that already failed.
    const bool l_bWritten = qdv::safewrite::WriteFile(
        l_sArchive,
        [&](qdv::safewrite::Sink& a_sink) {
            std::string l_head;
            TModuleFile::Write(l_head);
            for (const auto& l_pString : Strings) {
                l_pString->Write(l_head);
            }
            return a_sink.Write(l_head.data(), l_head.size()) && WriteEntries(l_listing, a_sink);
        },
        &l_sError);
    if (!l_bWritten) {
        TavResLog("Module archive %s not written (the old archive stays): %s", l_sArchive.c_str(), l_sError.c_str());
        return kModuleArchiveNotWritten;
    }
    return kModuleOk;
}

// Works in two passes over the same listing: the first builds both lists with the final offsets,
// the second streams the file contents. They must treat the same entries as packed, which
// l_accepted records.
bool TModule::WriteEntries(const std::vector<TListedFile>& a_listing, qdv::safewrite::Sink& r_sink)
{
    const std::string l_sFolder = NativeWorkFolder();
    const uint32_t l_nCount = static_cast<uint32_t>(a_listing.size());
    std::string l_lists;
    l_lists.reserve(size_t{l_nCount} * (TModuleKey::kSize + 2 * TModuleResource::kSize));
    std::string l_records;
    // The data begins right behind the resource list, which is where the sink stands once the
    // lists are written.
    uint32_t l_nData = OffsetToResourceList + l_nCount * TModuleResource::kSize;
    std::vector<bool> l_accepted(l_nCount, false);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        const TListedFile& l_file = a_listing[i];
        std::string l_sResRef;
        const uint16_t l_nType = l_file.m_bFolder ? 0xFFFF : qdv::modarchive::PackedType(l_file.m_sName, &l_sResRef);
        if (l_nType == 0xFFFF) {
            // A zeroed key and record keep the two lists aligned with the listing. When the
            // archive is opened, the empty name makes the entry be skipped.
            l_lists.append(TModuleKey::kSize, '\0');
            l_records.append(TModuleResource::kSize, '\0');
            continue;
        }
        l_accepted[i] = true;
        TModuleKey l_key;
        l_key.SetResRef(l_sResRef.c_str());
        l_key.ResID = i;
        l_key.ResType = l_nType;
        l_key.Write(l_lists);
        TModuleResource l_resource;
        l_resource.OffsetToResource = l_nData;
        l_resource.ResourceSize = static_cast<uint32_t>(l_file.m_nSize);
        l_resource.Write(l_records);
        // Advances by the listed size: with data starting at 5000 and files of 120 and 40 bytes,
        // the offsets are 5000 and 5120, and the next would be 5160.
        l_nData += l_resource.ResourceSize;
    }
    // The gap between the two lists reads as zero bytes. Without any packed file nothing follows
    // the key list.
    if (std::find(l_accepted.begin(), l_accepted.end(), true) != l_accepted.end()) {
        l_lists.append(size_t{l_nCount} * TModuleResource::kSize, '\0');
        l_lists += l_records;
    }
    if (!r_sink.Write(l_lists.data(), l_lists.size())) {
        return false;
    }

    qdtftmod_cpp::TJobProgress l_progress(qdtftmod_cpp::kPackTitleStrRef, static_cast<int32_t>(l_nCount));
    qdtftmod_cpp::TFile l_folder(::open(l_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<uint8_t> l_buffer(qdtftmod_cpp::kCopyBuffer);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        l_progress.Position(static_cast<int32_t>(i));
        if (!l_accepted[i]) {
            continue;
        }
        const TListedFile& l_file = a_listing[i];
        l_progress.Task(l_file.m_sName);
        // The file is opened anew after the listing, so its kind is tested again: a link or pipe
        // now bearing the name ends the save. If the folder could not be opened, the first packed
        // file fails here.
        qdtftmod_cpp::TFile l_in(l_folder.Get() < 0 ? -1
                                                    : ::openat(l_folder.Get(), l_file.m_sName.c_str(),
                                                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat l_info {};
        if (l_in.Get() < 0 || ::fstat(l_in.Get(), &l_info) != 0 || !S_ISREG(l_info.st_mode)) {
            TavResLog("Module archive not written: %s of the work folder cannot be read", l_file.m_sName.c_str());
            return false;
        }
        uint64_t l_nDone = 0;
        // Copies exactly the size that was listed, because the offsets are already written. A file
        // that has grown is cut at that size, and one that has shrunk makes the save fail.
        while (l_nDone < l_file.m_nSize) {
            const size_t l_nChunk = static_cast<size_t>(std::min<uint64_t>(l_buffer.size(), l_file.m_nSize - l_nDone));
            if (!qdv::os::ReadFullyAt(l_in.Get(), l_nDone, l_buffer.data(), l_nChunk)) {
                TavResLog("Module archive not written: %s of the work folder reads shorter than listed",
                          l_file.m_sName.c_str());
                return false;
            }
            if (!r_sink.Write(l_buffer.data(), l_nChunk)) {
                return false;
            }
            l_nDone += l_nChunk;
        }
    }
    return !r_sink.HasFailed();
}

// Ends the current module and can be called when none is open. Hak paks are unloaded while Info
// still exists, the files of the work folder are deleted, and Info goes last. The registration
// remains, ready for the next folder.
void TModule::Close()
{
    Strings.clear();
    LanguageCount = 0;
    if (Info != nullptr) {
        Info->UnloadHakPaks();
    }
    if (g_pTlkTable != nullptr && m_bEdited) {
        g_pTlkTable->CloseCustomTable();
    }
    m_bEdited = false;
    const std::string l_sFolder = NativeWorkFolder();
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (!l_sFolder.empty() && qdv::folders::ListBelow(l_sFolder, "", l_entries) && !l_entries.empty()) {
        // Only what is the folder's own: a link is removed itself, never followed; folders stay.
        for (const auto& l_entry : l_entries) {
            if (l_entry.m_kind != qdv::folders::EntryKind::kFolder) {
                qdv::folders::DeleteFileBelow(l_sFolder, l_entry.m_sName);
            }
        }
        // The rescan lets the resource manager drop the files just deleted.
        if (m_bRegistered && g_pTavResMan != nullptr) {
            g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
        }
    }
    if (!WorkFolder.IsEmpty()) {
        qdv::folders::RemoveFolderBelow(l_sFolder, "");
        WorkFolder = CTavString();
    }
    Info.reset();
}

// Returns 1 without a module or areas, 2 without an entry area, and 0 when both are there. It only
// reports; Save does not call it.
int32_t TModule::CheckSavable() const
{
    if (Info == nullptr || Info->Areas.empty()) {
        return 1;
    }
    return Info->EntryArea.IsEmpty() ? 2 : 0;
}

// Gives the area its tile set, generates its tiles, writes its files and enters it in the module's
// list. The area object stays the caller's. The area is listed only after both saves succeed.
bool TModule::AddArea(TArea* a_pArea, const CResRef& a_cTileSet)
{
    if (a_pArea == nullptr) {
        return false;
    }
    const bool l_bCursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (l_bCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Returns from here on go through this helper, because Qt stacks override cursors and each one
    // set needs its own restore.
    const auto l_done = [&](bool a_bResult) {
        if (l_bCursor) {
            QApplication::restoreOverrideCursor();
        }
        return a_bResult;
    };
    const std::string l_sName(a_pArea->ResRef.GetResRef(), a_pArea->ResRef.GetLength());
    const std::string l_sFolder = NativeWorkFolder();
    // The area's name becomes three file names: only a plain name of at most 16 characters.
    if (Info == nullptr || l_sFolder.empty() || l_sName.empty() || !qdv::modarchive::IsAcceptedEntryName(l_sName)) {
        return l_done(false);
    }
    // Loaded completely before the area's old tile set is deleted, so a failed load leaves the
    // area as it was.
    auto l_pTileSet = std::make_unique<TTileSet>();
    l_pTileSet->SetResRef(a_cTileSet);
    if (!l_pTileSet->Load()) {
        return l_done(false);
    }
    delete a_pArea->TileSet;
    a_pArea->TileSet = l_pTileSet.release();
    a_pArea->GenerateTiles();
    const std::string l_sArea = l_sFolder + "/" + l_sName + ".are";
    // A half-written area would be listed in the module by the next save: what was written goes.
    const auto l_removeWritten = [&]() {
        for (const char* l_pExtension : {".are", ".git", ".gic"}) {
            qdv::folders::DeleteFileBelow(l_sFolder, l_sName + l_pExtension);
        }
    };
    if (a_pArea->SaveARE(CTavString(l_sArea.c_str())) != 1) {
        l_removeWritten();
        return l_done(false);
    }
    TGITFile l_instances;
    l_instances.AreaResRef = a_pArea->ResRef;
    TAreaProperties l_properties;
    a_pArea->GetAreaProperties(l_properties);
    l_instances.SetAreaProperties(l_properties);
    // The area starts with the positional sounds its ambience brings.
    l_instances.UpdateAmbientSoundPresets();
    if (!l_instances.Save(CTavString(l_sArea.c_str()))) {
        l_removeWritten();
        return l_done(false);
    }
    Info->Areas.push_back(std::make_unique<CResRef>(a_pArea->ResRef));
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
    }
    return l_done(true);
}

// Takes the area out of the list, deletes its three files and clears the entry area if it was this
// one. CheckSavable then returns 2 as long as other areas remain.
void TModule::RemoveArea(const CTavString& a_sResRef)
{
    if (Info == nullptr) {
        return;
    }
    const CResRef l_cArea(a_sResRef);
    const bool l_bHadAreas = !Info->Areas.empty();
    const std::string l_sFolder = NativeWorkFolder();
    // Runs backwards so that erasing does not shift entries still to be visited; repeated entries
    // of the same name all go.
    for (size_t i = Info->Areas.size(); i-- > 0;) {
        if (std::strncmp(Info->Areas[i]->GetResRef(), l_cArea.GetResRef(), 16) != 0) {
            continue;
        }
        Info->Areas.erase(Info->Areas.begin() + static_cast<std::ptrdiff_t>(i));
        // A name that is not accepted still leaves the list; only the deletion of files is
        // skipped.
        if (l_sFolder.empty() || !qdv::modarchive::IsAcceptedEntryName(a_sResRef.CStr())) {
            continue;
        }
        for (const char* l_pExtension : {".are", ".git", ".gic"}) {
            const std::string l_sFile = GetWorkFolderFile(a_sResRef + CTavString(l_pExtension));
            if (!l_sFile.empty()) {
                // Only the file name of the resolved path is used, so the deletion stays inside
                // the work folder while the spelling found on disk is kept.
                qdv::folders::DeleteFileBelow(l_sFolder, std::filesystem::path(l_sFile).filename().string());
            }
        }
    }
    if (l_bHadAreas && std::strncmp(Info->EntryArea.GetResRef(), l_cArea.GetResRef(), 16) == 0) {
        Info->EntryArea = CResRef();
    }
    if (m_bRegistered && g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
    }
}

// An index out of range gives an empty string. The length is passed along, so the text needs no
// terminator.
CTavString TModule::GetString(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= GetStringCount()) {
        return CTavString();
    }
    const std::string& l_sText = Strings[static_cast<size_t>(a_nIndex)]->Text;
    return CTavString(l_sText.data(), static_cast<int>(l_sText.size()));
}

// Removes the string at the index and appends a copy of the new one at the end, so positions
// shift: replacing index 0 of A, B, C with D gives B, C, D. An index out of range only appends,
// and a null string only removes.
void TModule::SetString(int32_t a_nIndex, const TModuleString* a_pString)
{
    if (a_nIndex >= 0 && a_nIndex < GetStringCount()) {
        Strings.erase(Strings.begin() + a_nIndex);
    }
    if (a_pString != nullptr) {
        Strings.push_back(std::make_unique<TModuleString>(*a_pString));
    }
    LanguageCount = static_cast<uint32_t>(Strings.size());
}

// Rebuilds the whole list from the description, discarding the strings held before, and keeps
// LanguageCount in step.
void TModule::SetStringsFromDescription(const CTavLocString& a_sDescription)
{
    Strings.clear();
    for (int i = 0; i < a_sDescription.GetStringCount(); ++i) {
        int l_nLanguage = 0;
        uint8_t l_nGender = 0;
        CTavString l_sText;
        a_sDescription.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender);
        auto l_pString = std::make_unique<TModuleString>();
        // Language and gender share one number, with the gender in the lowest bit: language 2 with
        // gender 1 becomes 5.
        l_pString->LanguageID = static_cast<uint32_t>(l_nLanguage * 2 + l_nGender);
        l_pString->Text.assign(l_sText.CStr(), static_cast<size_t>(l_sText.GetLength()));
        l_pString->StringSize = static_cast<uint32_t>(l_pString->Text.size());
        Strings.push_back(std::move(l_pString));
    }
    LanguageCount = static_cast<uint32_t>(Strings.size());
}

// Goes through the alias, so callers need no TModule at hand. It is empty while there is no base
// object.
CTavString GetWorkFolderPath()
{
    if (g_pTavBase == nullptr) {
        return CTavString();
    }
    return g_pTavBase->m_pAliases->GetAliasPath(kWorkFolderAlias);
}

// An empty result means there is no work folder or the name is not a plain file name, so callers
// must test it before using the path.
std::string GetWorkFolderFile(const CTavString& a_sFileName)
{
    const CTavString l_sFolder = GetWorkFolderPath();
    if (l_sFolder.IsEmpty() || !qdv::path::IsPlainFileName(a_sFileName.CStr())) {
        return std::string();
    }
    return qdv::path::ToNative(std::string(l_sFolder.CStr()) + a_sFileName.CStr());
}
