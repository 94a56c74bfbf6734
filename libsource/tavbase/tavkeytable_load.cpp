// Filling a key table from its source: a KEY file list with its BIF files, a directory, or an
// ERF-family archive. Every count, offset and size read from a file is checked against the file's
// size before anything is allocated or read, and all reading is done before the first entry is
// added, so a refused source leaves no object attached to a half-built table.
//
// KEY file (little-endian):
//
//   offset  size  field
//        0     4  file type "KEY "
//        4     4  version "V1  "
//        8     4  BIF count
//       12     4  key count
//       16     4  offset of the file table
//       20     4  offset of the key table
//
//   file table, BIF count records of 12 bytes, followed by the BIF names up to the key table:
//        0     4  BIF file size
//        4     4  offset of the BIF's name from the start of the file (terminated, "data\2da.bif")
//        8     2  length of the name (not used)
//       10     2  drives (1: on the hard disk)
//
//   key table, key count records of 22 bytes:
//        0    16  resource name (zero-padded)
//       16     2  resource type
//       18     4  resource id: bits 29-20 BIF index in this file's file table, bits 13-0 index in the BIF
//
// Within one KEY list BIF indices run on from file to file, and the file named first wins for a
// name and type that several files list. A table holds at most 1024 BIF files (10 id bits).
#include <cstring>
#include <memory>
#include <vector>

#include "platform/path.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavbytereader.h"
#include "tavbase/tavencapsulatedfile.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresfile.h"
#include "tavbase/tavresman.h"

namespace {

constexpr uint16_t kKeyFileType = 9999;
constexpr uint32_t kKeyHeaderSize = 24;
constexpr uint32_t kBifRecordSize = 12;
constexpr uint32_t kKeyRecordSize = 22;
constexpr uint32_t kMaxBifs = 1024;
constexpr uint32_t kMaxSlots = 0x7FFFFFFF;

// Bookkeeping of one KEY file while a KEY table loads.
struct CKeyTableInfo {
    CTavString m_sName;
    std::unique_ptr<CTavFile> m_pFile;
    uint8_t m_header[kKeyHeaderSize] = {};
    uint64_t m_nFileSize = 0;
    uint32_t m_nBifCount = 0;
    uint32_t m_nKeyCount = 0;
    uint32_t m_nFileTableOffset = 0;
    uint32_t m_nKeyTableOffset = 0;
    std::vector<uint8_t> m_fileTable;  // from the file table up to the key table (BIF records and names)
    std::vector<uint8_t> m_keyTable;
};

// Expansion KEY files and the content flag bit each one sets.
struct ExpansionKey {
    const char* m_pName;
    int32_t m_nBit;
};
constexpr ExpansionKey kExpansionKeys[] = {
    {"hd0:xp1", 0x01}, {"hd0:xp2", 0x02}, {"hd0:xp3", 0x04},
    {"hd0:xp4", 0x08}, {"hd0:xp5", 0x10}, {"hd0:xp6", 0x20},
};

std::vector<CTavString> SplitList(const CTavString& a_sList)
{
    std::vector<CTavString> l_names;
    int l_nStart = 0;
    const int l_nLength = a_sList.GetLength();
    while (l_nStart <= l_nLength) {
        int l_nEnd = a_sList.Find(';', l_nStart);
        if (l_nEnd < 0) {
            l_nEnd = l_nLength;
        }
        if (l_nEnd > l_nStart) {
            l_names.push_back(a_sList.SubString(l_nStart, l_nEnd - l_nStart));
        }
        l_nStart = l_nEnd + 1;
    }
    return l_names;
}

// Opens one KEY file and checks its header against its size; false when it does not count.
bool OpenKeyFile(const CTavString& a_sName, CKeyTableInfo& r_info)
{
    r_info.m_sName = a_sName;
    r_info.m_pFile = std::make_unique<CTavFile>(a_sName, kKeyFileType, "rb");
    if (!r_info.m_pFile->IsOpen()) {
        return false;
    }
    const int64_t l_nSize = r_info.m_pFile->GetSize();
    std::vector<uint8_t> l_header;
    if (l_nSize < 0 || !TavReadFileRegion(*r_info.m_pFile, static_cast<uint64_t>(l_nSize), 0, kKeyHeaderSize, l_header)) {
        TavResLog("KEY file %s refused: shorter than its %u-byte header", a_sName.CStr(), kKeyHeaderSize);
        return false;
    }
    r_info.m_nFileSize = static_cast<uint64_t>(l_nSize);
    std::memcpy(r_info.m_header, l_header.data(), kKeyHeaderSize);
    CTavByteReader l_reader(l_header);
    char l_type[4];
    char l_version[4];
    l_reader.ReadBytes(l_type, 4);
    l_reader.ReadBytes(l_version, 4);
    r_info.m_nBifCount = l_reader.ReadU32();
    r_info.m_nKeyCount = l_reader.ReadU32();
    r_info.m_nFileTableOffset = l_reader.ReadU32();
    r_info.m_nKeyTableOffset = l_reader.ReadU32();
    if (std::memcmp(l_type, "KEY ", 4) != 0 || std::memcmp(l_version, "V1  ", 4) != 0) {
        TavResLog("KEY file %s refused: not a KEY V1 file", a_sName.CStr());
        return false;
    }
    if (r_info.m_nBifCount == 0 && r_info.m_nKeyCount == 0) {
        TavResLog("KEY file %s refused: it lists no BIF and no key", a_sName.CStr());
        return false;
    }
    const uint64_t l_nFileTableEnd =
        static_cast<uint64_t>(r_info.m_nFileTableOffset) + static_cast<uint64_t>(r_info.m_nBifCount) * kBifRecordSize;
    if (!TavRegionFits(r_info.m_nFileSize, r_info.m_nFileTableOffset, r_info.m_nBifCount, kBifRecordSize) ||
        r_info.m_nKeyTableOffset < l_nFileTableEnd) {
        TavResLog("KEY file %s refused: its file table of %u BIFs does not fit before the key table", a_sName.CStr(),
                  r_info.m_nBifCount);
        return false;
    }
    if (!TavRegionFits(r_info.m_nFileSize, r_info.m_nKeyTableOffset, r_info.m_nKeyCount, kKeyRecordSize)) {
        TavResLog("KEY file %s refused: its key table of %u keys lies outside the file", a_sName.CStr(),
                  r_info.m_nKeyCount);
        return false;
    }
    if (!TavReadFileRegion(*r_info.m_pFile, r_info.m_nFileSize, r_info.m_nFileTableOffset,
                           r_info.m_nKeyTableOffset - r_info.m_nFileTableOffset, r_info.m_fileTable) ||
        !TavReadFileRegion(*r_info.m_pFile, r_info.m_nFileSize, r_info.m_nKeyTableOffset,
                           static_cast<uint64_t>(r_info.m_nKeyCount) * kKeyRecordSize, r_info.m_keyTable)) {
        TavResLog("KEY file %s refused: its tables cannot be read", a_sName.CStr());
        return false;
    }
    return true;
}

// The BIF's name from the KEY file up to its first '.', checked like any name from outside.
bool GetBifName(const CKeyTableInfo& a_info, uint32_t a_nNameOffset, CTavString& r_sPart)
{
    if (a_nNameOffset < a_info.m_nFileTableOffset) {
        return false;
    }
    const uint64_t l_nPosition = static_cast<uint64_t>(a_nNameOffset) - a_info.m_nFileTableOffset;
    if (l_nPosition >= a_info.m_fileTable.size()) {
        return false;
    }
    const char* l_pName = reinterpret_cast<const char*>(a_info.m_fileTable.data()) + l_nPosition;
    const size_t l_nMax = a_info.m_fileTable.size() - static_cast<size_t>(l_nPosition);
    const void* l_pEnd = std::memchr(l_pName, 0, l_nMax);
    if (l_pEnd == nullptr) {
        return false;  // not terminated inside the names
    }
    const size_t l_nLength = static_cast<const char*>(l_pEnd) - l_pName;
    const void* l_pDot = std::memchr(l_pName, '.', l_nLength);
    if (l_pDot == nullptr) {
        return false;
    }
    const size_t l_nPart = static_cast<const char*>(l_pDot) - l_pName;
    const std::string_view l_part(l_pName, l_nPart);
    if (l_nPart == 0 || l_part.find(':') != std::string_view::npos || qdv::path::LeavesFolder(l_part)) {
        return false;
    }
    r_sPart = CTavString(l_pName, static_cast<int>(l_nPart));
    return true;
}

}  // namespace

int CTavKeyTable::LoadKeyFiles(int a_bTakeOver)
{
    std::vector<CKeyTableInfo> l_infos;
    bool l_bHasBase = false;
    for (const CTavString& l_sName : SplitList(m_sName)) {
        CKeyTableInfo l_info;
        if (!OpenKeyFile(l_sName, l_info)) {
            continue;
        }
        if (l_sName.CompareNoCase(CTavString("hd0:chitin"))) {
            l_bHasBase = true;
        }
        for (const ExpansionKey& l_expansion : kExpansionKeys) {
            if (l_sName.CompareNoCase(CTavString(l_expansion.m_pName)) && g_pTavBase != nullptr) {
                g_pTavBase->m_nContentFlags |= l_expansion.m_nBit;
            }
        }
        l_infos.push_back(std::move(l_info));
    }
    if (!l_bHasBase) {
        TavResLog("KEY list %s refused: the base set hd0:chitin is missing or unreadable", m_sName.CStr());
        return 0;
    }

    uint64_t l_nKeys = 0;
    uint64_t l_nBifs = 0;
    for (const CKeyTableInfo& l_info : l_infos) {
        l_nKeys += l_info.m_nKeyCount;
        l_nBifs += l_info.m_nBifCount;
    }
    if (l_nBifs > kMaxBifs) {
        TavResLog("KEY list %s refused: %llu BIF files, more than a resource id can address", m_sName.CStr(),
                  static_cast<unsigned long long>(l_nBifs));
        return 0;
    }
    const uint64_t l_nSlots = l_nKeys * 20 / 17 + 1023;
    if (l_nSlots > kMaxSlots || !AllocateEntries(static_cast<uint32_t>(l_nSlots))) {
        TavResLog("KEY list %s refused: no memory for %llu slots", m_sName.CStr(),
                  static_cast<unsigned long long>(l_nSlots));
        return 0;
    }

    for (const CKeyTableInfo& l_info : l_infos) {
        CTavByteReader l_reader(l_info.m_fileTable);
        for (uint32_t i = 0; i < l_info.m_nBifCount; ++i) {
            const uint32_t l_nBifSize = l_reader.ReadU32();
            const uint32_t l_nNameOffset = l_reader.ReadU32();
            l_reader.ReadU16();
            const uint16_t l_nDrives = l_reader.ReadU16();
            CTavString l_sPart;
            if (l_reader.HasFailed() || !GetBifName(l_info, l_nNameOffset, l_sPart)) {
                TavResLog("KEY file %s refused: BIF %u has no usable name", l_info.m_sName.CStr(), i);
                m_packedFiles.clear();
                AllocateEntries(0);
                return 0;
            }
            auto l_pBif = std::make_shared<CTavResFile>();
            l_pBif->m_nDrives = static_cast<int16_t>(l_nDrives);
            l_pBif->m_nFileSize = l_nBifSize;
            l_pBif->m_sName = CTavString("HD0:") + l_sPart;
            if (l_nDrives != 1 && !BIFExists(l_pBif->m_sName)) {
                l_pBif->m_sName = CTavString("CD0:") + l_sPart;
            }
            // A BIF that cannot be read stays in place; every read from it fails.
            l_pBif->LoadResourceTable(0);
            m_packedFiles.push_back(std::move(l_pBif));
        }
    }

    uint32_t l_nBifsBefore = 0;
    for (const CKeyTableInfo& l_info : l_infos) {
        CTavByteReader l_reader(l_info.m_keyTable);
        uint32_t l_nStray = 0;
        for (uint32_t i = 0; i < l_info.m_nKeyCount; ++i) {
            const char* l_pName = reinterpret_cast<const char*>(l_reader.Take(CResRef::kLength));
            const uint16_t l_nType = l_reader.ReadU16();
            const uint32_t l_nID = l_reader.ReadU32();
            if (l_reader.HasFailed()) {
                break;
            }
            const uint32_t l_nBif = (l_nID >> 20) & 0x3FF;
            if (l_nBif >= l_info.m_nBifCount) {
                ++l_nStray;  // would point into another KEY file's BIFs
                continue;
            }
            const uint32_t l_nNewID = (l_nID & 0x000FFFFF) | ((l_nBif + l_nBifsBefore) << 20);
            AddEntry(CResRef(l_pName, CResRef::kLength), l_nType, l_nNewID, a_bTakeOver);
        }
        if (l_nStray > 0) {
            TavResLog("KEY file %s: %u keys name a BIF it does not list and were skipped", l_info.m_sName.CStr(),
                      l_nStray);
        }
        l_nBifsBefore += l_info.m_nBifCount;
    }
    return 1;
}

int CTavKeyTable::LoadDirectory(int a_bTakeOver)
{
    CTavArrayList<CTavString> l_files;
    if (g_pTavBase != nullptr) {
        g_pTavBase->GetDirectoryList(l_files, m_sName, 0xFFFF, 0, 0);
    }
    if (!AllocateEntries(2 * static_cast<uint32_t>(l_files.num) + 1)) {
        return 0;
    }
    const uint32_t l_nID = 0x80000000u + ((GetSequenceNumber() & 0x3FF) << 20);
    for (int32_t i = 0; i < l_files.num; ++i) {
        const CTavString& l_sFile = l_files[i];
        const uint16_t l_nType = CTavResMan::TypeFromFileName(l_sFile);
        if (l_nType == 0xFFFF) {
            continue;
        }
        CResRef l_cName;
        CTavResMan::ResRefFromFileName(l_cName, l_sFile);
        // The name becomes part of a path when the resource is read; it must stay in its folder.
        if (l_cName.IsEmpty() || !qdv::path::IsPlainFileName(l_cName.GetResRefStr().CStr())) {
            continue;
        }
        AddEntry(l_cName, l_nType, l_nID, a_bTakeOver);
    }
    return 1;
}

int CTavKeyTable::LoadEncapsulatedFile(int a_bTakeOver)
{
    std::unique_ptr<CTavFile> l_pFile;
    int l_nKind = -1;
    for (int l_nOrder = 0; l_nOrder < CTavEncapsulatedFile::kArchiveKindCount; ++l_nOrder) {
        const int l_nTry = CTavEncapsulatedFile::GetArchiveKindInOrder(l_nOrder);
        l_pFile = std::make_unique<CTavFile>(m_sName, CTavEncapsulatedFile::GetArchiveKindType(l_nTry), "rb");
        if (l_pFile->IsOpen()) {
            l_nKind = l_nTry;
            break;
        }
    }
    if (l_nKind < 0) {
        return 0;
    }
    const int64_t l_nSize = l_pFile->GetSize();
    std::vector<uint8_t> l_headerBytes;
    if (l_nSize < 0 || !TavReadFileRegion(*l_pFile, static_cast<uint64_t>(l_nSize), 0,
                                          CTavEncapsulatedFile::kHeaderSize, l_headerBytes)) {
        TavResLog("Archive %s refused: shorter than its %u-byte header", m_sName.CStr(),
                  CTavEncapsulatedFile::kHeaderSize);
        return 0;
    }
    CTavEncapsulatedHeader l_header;
    const char* l_pReason = "";
    if (!CTavEncapsulatedFile::ReadHeader(l_headerBytes.data(), l_nKind, static_cast<uint64_t>(l_nSize), l_header,
                                          l_pReason)) {
        TavResLog("Archive %s refused: %s", m_sName.CStr(), l_pReason);
        return 0;
    }
    if (l_header.m_nEntryCount == 0) {
        TavResLog("Archive %s refused: it holds no resources", m_sName.CStr());
        return 0;
    }
    std::vector<uint8_t> l_keys;
    if (!TavReadFileRegion(*l_pFile, static_cast<uint64_t>(l_nSize), l_header.m_nKeyListOffset,
                           static_cast<uint64_t>(l_header.m_nEntryCount) * CTavEncapsulatedFile::kKeyRecordSize,
                           l_keys)) {
        TavResLog("Archive %s refused: its key list cannot be read", m_sName.CStr());
        return 0;
    }
    l_pFile.reset();
    // 1.2 slots per entry, truncated.
    const uint64_t l_nSlots = static_cast<uint64_t>(l_header.m_nEntryCount) * 6 / 5;
    if (l_nSlots > kMaxSlots || !AllocateEntries(static_cast<uint32_t>(l_nSlots))) {
        TavResLog("Archive %s refused: no memory for %llu slots", m_sName.CStr(),
                  static_cast<unsigned long long>(l_nSlots));
        return 0;
    }
    const uint32_t l_nTableBits = 0x40000000u | ((GetSequenceNumber() & 0x3FF) << 20);
    CTavByteReader l_reader(l_keys);
    for (uint32_t i = 0; i < l_header.m_nEntryCount; ++i) {
        const char* l_pName = reinterpret_cast<const char*>(l_reader.Take(CResRef::kLength));
        const uint32_t l_nID = l_reader.ReadU32();
        const uint16_t l_nType = l_reader.ReadU16();
        l_reader.ReadU16();
        if (l_reader.HasFailed()) {
            break;
        }
        AddEntry(CResRef(l_pName, CResRef::kLength), l_nType, l_nTableBits | (l_nID & 0x000FFFFF), a_bTakeOver);
    }

    auto l_pArchive = std::make_shared<CTavEncapsulatedFile>();
    l_pArchive->m_sName = m_sName;
    // The table counts as loaded whatever this answers; when it fails every read from it fails.
    l_pArchive->LoadResourceTable(l_nKind);
    m_packedFiles.push_back(std::move(l_pArchive));
    return 1;
}
