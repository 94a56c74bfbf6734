/*
 * Writes an archive front to back into a temporary file and renames it over the target only when
 * all has gone well. The calls must come in the order Open, WriteHeader, WriteLocalizedStrings,
 * ReserveEntries, AddResource for each resource, Close, because each step records offsets that the
 * next ones use. Counts and offsets are unknown when the header goes out, so later steps patch
 * them in and then return to the end of the file. The first failed write or seek sets m_bFailed,
 * after which the writing steps refuse and Close discards the temporary file.
 */
#include "tavbase/tavarchivewriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/path.h"
#include "platform/safewrite.h"
#include "platform/walltime.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavreslog.h"

namespace archive_writer {

// The output file: a CTavFile whose close is checked and made durable before the rename.
class CTavArchiveOutputFile : public CTavFile {
public:
    // Opens the native path itself: the temporary name goes on after the target's extension,
    // where the folder's sweep finds it, which no aliased name with a type can express.
    CTavArchiveOutputFile(const std::string& a_sNativePath, const char* a_pMode) : CTavFile(CTavString(), 0, nullptr)
    {
        m_pInternal->m_pStream = std::fopen(a_sNativePath.c_str(), a_pMode);
    }

    // Flushes, syncs and closes the stream; false when any of them fails or a write failed before.
    bool Commit()
    {
        std::FILE* l_pStream = m_pInternal->m_pStream;
        if (l_pStream == nullptr) {
            return false;
        }
        // fflush has to come before fsync, which only reaches data already handed to the system.
        // ferror catches a write that failed earlier.
        bool l_bOk = std::fflush(l_pStream) == 0 && std::ferror(l_pStream) == 0 && ::fsync(::fileno(l_pStream)) == 0;
        // fclose stands first in the expression so that the stream is closed even when the flush
        // or sync failed.
        l_bOk = std::fclose(l_pStream) == 0 && l_bOk;
        m_pInternal->m_pStream = nullptr;
        return l_bOk;
    }
};

// Stores byte by byte, so the file is little-endian on any host and r_pBytes needs no alignment.
void PutLE32(uint8_t* r_pBytes, uint32_t a_nValue)
{
    r_pBytes[0] = static_cast<uint8_t>(a_nValue);
    r_pBytes[1] = static_cast<uint8_t>(a_nValue >> 8);
    r_pBytes[2] = static_cast<uint8_t>(a_nValue >> 16);
    r_pBytes[3] = static_cast<uint8_t>(a_nValue >> 24);
}

void PutLE16(uint8_t* r_pBytes, uint16_t a_nValue)
{
    r_pBytes[0] = static_cast<uint8_t>(a_nValue);
    r_pBytes[1] = static_cast<uint8_t>(a_nValue >> 8);
}

// Day of the year, 0 for the first of January.
int DayOfYear(int a_nYear, int a_nMonth, int a_nDay)
{
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool l_bLeap = (a_nYear % 4 == 0 && a_nYear % 100 != 0) || a_nYear % 400 == 0;
    int l_nDay = kDaysBefore[(a_nMonth - 1) % 12] + a_nDay - 1;
    // The table counts a 28-day February, so leap years add a day from March on: 1 March 2024 is
    // 59 + 1 - 1 + 1 = 60.
    if (l_bLeap && a_nMonth > 2) {
        ++l_nDay;
    }
    return l_nDay;
}

// Returns an empty string when there is no alias list or the name does not resolve; Open takes
// that as a refusal.
std::string NativePathOf(const CTavString& a_sName)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sName, TAV_RESTYPE_SAV);
    return l_sPath.IsEmpty() ? std::string() : qdv::path::ToNative(l_sPath.CStr());
}

// A rename is an entry in the folder, so the folder itself must be synced for it to survive a
// power loss. The outcome is not reported, as the archive is already in place by then.
void SyncFolderOf(const std::string& a_sPath)
{
    const size_t l_nSlash = a_sPath.rfind('/');
    // "a.sav" gives ".", "/a.sav" gives "/", and "/saves/a.sav" gives "/saves".
    const std::string l_sFolder = l_nSlash == std::string::npos ? "." : a_sPath.substr(0, l_nSlash == 0 ? 1 : l_nSlash);
    const int l_nFd = ::open(l_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (l_nFd >= 0) {
        ::fsync(l_nFd);
        ::close(l_nFd);
    }
}

}  // namespace archive_writer

CTavArchiveWriter::CTavArchiveWriter()
    : m_pOutput(nullptr),
      m_nDescriptionOffset(0),
      m_nKeyListOffset(0),
      m_nResourceListOffset(0),
      m_nReservedEntries(0),
      m_nEntriesWritten(0),
      m_bFailed(0)
{
    std::memset(m_aHeader, 0, sizeof(m_aHeader));
}

CTavArchiveWriter::~CTavArchiveWriter()
{
    Reset();
    // An archive that was never closed is dropped, so its target keeps its former content.
    if (m_pOutput != nullptr) {
        Abandon();
    }
}

// Clears the header copy and deletes the description records, which the list owns. Close does not
// do this, so a writer used again without Reset carries both into the next archive. An open output
// file is not touched.
void CTavArchiveWriter::Reset()
{
    std::memset(m_aHeader, 0, sizeof(m_aHeader));
    while (m_lDescriptions.Count() > 0) {
        delete m_lDescriptions.RemoveHead();
    }
}

// Changes only the copy in memory, so it must be called before WriteHeader. Eight characters are
// taken without a terminator; a shorter text such as "ABC" is followed by five zero bytes, and
// nothing behind its end is read.
void CTavArchiveWriter::SetFileType(const char* a_pTypeAndVersion)
{
    if (a_pTypeAndVersion == nullptr) {
        return;
    }
    for (int i = 0; i < 8; ++i) {
        m_aHeader[i] = static_cast<uint8_t>(a_pTypeAndVersion[i]);
        if (a_pTypeAndVersion[i] == 0) {
            std::memset(m_aHeader + i, 0, static_cast<size_t>(8 - i));
            break;
        }
    }
}

void CTavArchiveWriter::AddLocalizedString(int32_t a_nLanguage, const CTavString& a_sText)
{
    auto* l_pRecord = new CTavArchiveDescription();
    l_pRecord->m_nLanguage = a_nLanguage;
    l_pRecord->m_nLength = a_sText.GetLength();
    l_pRecord->m_sText = a_sText;
    m_lDescriptions.AddTail(l_pRecord);
}

int CTavArchiveWriter::Open(const CTavString& a_sName)
{
    // One archive at a time: a second Open is refused and leaves the one in progress as it is.
    if (m_pOutput != nullptr) {
        return 0;
    }
    m_sTargetPath = archive_writer::NativePathOf(a_sName);
    if (m_sTargetPath.empty()) {
        TavResLog("Archive %s not written: no such folder alias, or the name leaves its folder", a_sName.CStr());
        return 0;
    }
    qdv::safewrite::SweepStaleTemporaryFiles(qdv::safewrite::FolderOfPath(m_sTargetPath));
    m_sTempPath = qdv::safewrite::TemporaryName(m_sTargetPath);
    // Exclusive creation: a temporary name that exists already is never written through.
    auto* l_pFile = new archive_writer::CTavArchiveOutputFile(m_sTempPath, "wbx");
    if (!l_pFile->IsOpen()) {
        delete l_pFile;
        TavResLog("Archive %s not written: its temporary file cannot be created", a_sName.CStr());
        return 0;
    }
    m_pOutput = l_pFile;
    m_sName = a_sName;
    m_bFailed = 0;
    return 1;
}

// Logs only the first failure, since later ones tend to follow from it. It returns 0 so that
// callers can report and leave in one statement.
int CTavArchiveWriter::Fail(const char* a_pWhat)
{
    if (!m_bFailed) {
        TavResLog("Archive %s not written: %s failed", m_sName.CStr(), a_pWhat);
    }
    m_bFailed = 1;
    return 0;
}

// Returns -1 for a failed Tell and also for a position past 32 bits, because the archive stores
// its offsets in 32-bit fields.
int64_t CTavArchiveWriter::Position()
{
    const int64_t l_nPosition = m_pOutput->Tell();
    return (l_nPosition < 0 || l_nPosition > 0xFFFFFFFFll) ? -1 : l_nPosition;
}

// Leaves the file position behind the bytes written, so callers must seek to the end before they
// append again.
bool CTavArchiveWriter::WriteAt(int64_t a_nOffset, const void* a_pData, int a_nSize)
{
    return m_pOutput->Seek(static_cast<long>(a_nOffset), SEEK_SET) && Append(a_pData, a_nSize);
}

bool CTavArchiveWriter::Append(const void* a_pData, int a_nSize)
{
    // An empty write succeeds without reaching the stream, which lets empty resources and empty
    // lists pass.
    return a_nSize == 0 || m_pOutput->Write(a_pData, 1, a_nSize) == a_nSize;
}

// Updates the copy in memory and the file together. The offset counts from the start of the file,
// so the header must have been written first.
bool CTavArchiveWriter::PatchHeader(uint32_t a_nOffset, uint32_t a_nValue)
{
    archive_writer::PutLE32(m_aHeader + a_nOffset, a_nValue);
    return WriteAt(a_nOffset, m_aHeader + a_nOffset, 4);
}

int CTavArchiveWriter::WriteHeader()
{
    if (m_pOutput == nullptr || m_bFailed) {
        return 0;
    }
    qdv::walltime::LocalTime l_now;
    // If the local time is not available, both date fields keep what the copy holds. The year is
    // counted from 1900, so 2024 is stored as 124.
    if (qdv::walltime::ToLocal(qdv::walltime::Now(), l_now)) {
        archive_writer::PutLE32(m_aHeader + 32, static_cast<uint32_t>(l_now.year - 1900));
        const int l_nDay = archive_writer::DayOfYear(l_now.year, l_now.month, l_now.day);
        archive_writer::PutLE32(m_aHeader + 36, static_cast<uint32_t>(l_nDay));
    }
    if (!Append(m_aHeader, kHeaderSize)) {
        return Fail("writing the header");
    }
    return 1;
}

// Needed even when there are no descriptions, because it sets m_nKeyListOffset. On a new writer
// that is still 0, and ReserveEntries would put the key list over the header.
int CTavArchiveWriter::WriteLocalizedStrings()
{
    if (m_pOutput == nullptr || m_bFailed) {
        return 0;
    }
    const int64_t l_nStart = Position();
    if (l_nStart < 0) {
        return Fail("placing the descriptions");
    }
    uint64_t l_nTotal = 0;
    for (TavListPos l_pos = m_lDescriptions.GetHeadPos(); l_pos != nullptr; m_lDescriptions.GetNext(l_pos)) {
        const CTavArchiveDescription* l_pRecord = m_lDescriptions.GetAtPos(l_pos);
        uint8_t l_head[8];
        archive_writer::PutLE32(l_head, static_cast<uint32_t>(l_pRecord->m_nLanguage));
        archive_writer::PutLE32(l_head + 4, static_cast<uint32_t>(l_pRecord->m_nLength));
        if (!Append(l_head, 8) || !Append(l_pRecord->m_sText.CStr(), l_pRecord->m_nLength)) {
            return Fail("writing the descriptions");
        }
        // Each record is 8 bytes of language and length plus its text without a terminator: texts
        // of 5 and 3 bytes make 13 + 11 = 24.
        l_nTotal += 8u + static_cast<uint32_t>(l_pRecord->m_nLength);
    }
    const int64_t l_nEnd = Position();
    if (l_nEnd < 0 || l_nTotal > 0xFFFFFFFFu) {
        return Fail("placing the key list");
    }
    // Offsets above 2 GB turn negative in these signed fields. Readers must cast them back to
    // uint32_t before widening: 3000000000 is held as -1294967296.
    m_nDescriptionOffset = static_cast<int32_t>(l_nStart);
    m_nKeyListOffset = static_cast<int32_t>(l_nEnd);
    if (!PatchHeader(8, static_cast<uint32_t>(m_lDescriptions.Count())) ||
        !PatchHeader(12, static_cast<uint32_t>(l_nTotal)) || !PatchHeader(20, static_cast<uint32_t>(l_nStart)) ||
        !PatchHeader(24, static_cast<uint32_t>(l_nEnd)) || !m_pOutput->SeekToEnd()) {
        return Fail("patching the header");
    }
    return 1;
}

// Writes both lists at full size with filler, so that resource data can be appended behind them
// and AddResource can fill in its slots later. The count is final: AddResource refuses any entry
// beyond it.
int CTavArchiveWriter::ReserveEntries(int32_t a_nEntries)
{
    if (m_pOutput == nullptr || m_bFailed) {
        return 0;
    }
    if (a_nEntries < 0 || a_nEntries > kMaxEntries) {
        TavResLog("Archive %s: %d entries cannot be reserved", m_sName.CStr(), a_nEntries);
        return 0;
    }
    m_nReservedEntries = a_nEntries;
    m_nEntriesWritten = 0;
    if (!PatchHeader(16, static_cast<uint32_t>(a_nEntries))) {
        return Fail("patching the entry count");
    }
    std::vector<uint8_t> l_keys(static_cast<size_t>(a_nEntries) * kKeyRecordSize, 0);
    // Slots that AddResource has not filled keep 0xFFFF in the two fields behind the index.
    for (int32_t i = 0; i < a_nEntries; ++i) {
        archive_writer::PutLE16(&l_keys[i * kKeyRecordSize + 20], 0xFFFF);
        archive_writer::PutLE16(&l_keys[i * kKeyRecordSize + 22], 0xFFFF);
    }
    if (!WriteAt(static_cast<uint32_t>(m_nKeyListOffset), l_keys.data(), static_cast<int>(l_keys.size()))) {
        return Fail("writing the key list");
    }
    // WriteAt has just stopped behind the last key, which is where the resource list begins. The
    // position must be read before PatchHeader moves it.
    const int64_t l_nResourceList = Position();
    if (l_nResourceList < 0 || !PatchHeader(28, static_cast<uint32_t>(l_nResourceList)) || !m_pOutput->SeekToEnd()) {
        return Fail("patching the resource list offset");
    }
    m_nResourceListOffset = static_cast<int32_t>(l_nResourceList);
    std::vector<uint8_t> l_records(static_cast<size_t>(a_nEntries) * kResourceRecordSize);
    // Each step fills four bytes, so kResourceRecordSize must stay a multiple of 4.
    for (size_t i = 0; i < l_records.size(); i += 4) {
        archive_writer::PutLE32(&l_records[i], kPlaceholder);
    }
    if (!Append(l_records.data(), static_cast<int>(l_records.size()))) {
        return Fail("writing the resource list");
    }
    return 1;
}

// Appends the data first and then fills the key and resource record of the next free slot. An
// unsuitable source returns 0 before anything is written and without setting m_bFailed, so the
// archive can go on with other resources.
int CTavArchiveWriter::AddResource(const CTavString& a_sName, uint16_t a_nType, CRes* a_pSource, int a_bGFF)
{
    if (m_pOutput == nullptr || m_bFailed || m_nEntriesWritten >= m_nReservedEntries || a_pSource == nullptr) {
        return 0;
    }
    CResGFF* l_pGFF = nullptr;
    if (a_bGFF) {
        // The flag is only the caller's word. The cast checks the object's real type, so a plain
        // resource marked as GFF is refused.
        l_pGFF = dynamic_cast<CResGFF*>(a_pSource);
        if (l_pGFF == nullptr) {
            return 0;
        }
    } else if ((a_pSource->GetData() == nullptr && a_pSource->GetSize() > 0) || a_pSource->GetSize() > INT32_MAX) {
        // Not loaded (there are no bytes to copy), or more than one write can carry.
        return 0;
    }
    const int32_t l_nIndex = m_nEntriesWritten;

    if (!m_pOutput->SeekToEnd()) {
        return Fail("seeking the end");
    }
    const int64_t l_nOffset = Position();
    if (l_nOffset < 0) {
        return Fail("placing a resource");
    }
    if (l_pGFF != nullptr) {
        l_pGFF->CompactIndices(0, 0);
        if (!l_pGFF->WriteGFFToFile(m_pOutput)) {
            return Fail("writing a GFF resource");
        }
    } else if (!Append(a_pSource->GetData(), static_cast<int>(a_pSource->GetSize()))) {
        return Fail("writing a resource");
    }
    const int64_t l_nEnd = Position();
    if (l_nEnd < l_nOffset) {
        return Fail("placing a resource");
    }
    // The size is measured from the file positions, so it is right for a GFF too, whose length is
    // not known before it is written. Position keeps both ends within 32 bits, so the difference
    // fits.
    const uint32_t l_nSize = static_cast<uint32_t>(l_nEnd - l_nOffset);

    uint8_t l_record[kResourceRecordSize];
    archive_writer::PutLE32(l_record, static_cast<uint32_t>(l_nOffset));
    archive_writer::PutLE32(l_record + 4, l_nSize);
    uint8_t l_key[kKeyRecordSize] = {};
    // Names are cut at 16 bytes. Shorter ones are padded with zeros, and one of exactly 16 has no
    // terminator.
    const int l_nNameLength = a_sName.GetLength() < 16 ? a_sName.GetLength() : 16;
    std::memcpy(l_key, a_sName.CStr(), static_cast<size_t>(l_nNameLength));
    archive_writer::PutLE32(l_key + 16, static_cast<uint32_t>(l_nIndex));
    archive_writer::PutLE16(l_key + 20, a_nType);
    if (!WriteAt(static_cast<int64_t>(static_cast<uint32_t>(m_nResourceListOffset)) + kResourceRecordSize * l_nIndex,
                 l_record, kResourceRecordSize) ||
        !WriteAt(static_cast<int64_t>(static_cast<uint32_t>(m_nKeyListOffset)) + kKeyRecordSize * l_nIndex, l_key,
                 kKeyRecordSize) ||
        !m_pOutput->SeekToEnd()) {
        return Fail("filling the records of a resource");
    }
    // Counted only once data and both records are written, since this number also selects the
    // slot.
    ++m_nEntriesWritten;
    return 1;
}

// Returns 1 only when the finished file stands under its target name. On any failure the temporary
// file is removed and an earlier archive of that name stays as it was.
int CTavArchiveWriter::Close()
{
    if (m_pOutput == nullptr) {
        return 0;
    }
    if (m_bFailed) {
        Abandon();
        return 0;
    }
    auto* l_pFile = static_cast<archive_writer::CTavArchiveOutputFile*>(m_pOutput);
    // The contents must be on disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    if (!l_pFile->Commit()) {
        Fail("closing the file");
        Abandon();
        return 0;
    }
    if (std::rename(m_sTempPath.c_str(), m_sTargetPath.c_str()) != 0) {
        Fail("putting the file in place");
        Abandon();
        return 0;
    }
    archive_writer::SyncFolderOf(m_sTargetPath);
    delete m_pOutput;
    m_pOutput = nullptr;
    return 1;
}

// Drops the output and its temporary file and leaves the target alone. m_pOutput becomes null, so
// the writer can be opened again.
void CTavArchiveWriter::Abandon()
{
    delete m_pOutput;
    m_pOutput = nullptr;
    if (!m_sTempPath.empty()) {
        ::unlink(m_sTempPath.c_str());
    }
}
