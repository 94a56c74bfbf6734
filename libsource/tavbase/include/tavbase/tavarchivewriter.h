// CTavArchiveWriter: writes a saved game (or a module) as one ERF-family archive in a single
// forward pass, patching counts and offsets into the header as they become known. The result is
// read back by CTavEncapsulatedFile.
//
// File written (little-endian):
//
//   offset  size        field                                   written by
//        0     4        file type ("MOD ")                      SetFileType, WriteHeader
//        4     4        version ("V1.0" or "V1.1")              SetFileType, WriteHeader
//        8     4        language count                          patched by WriteLocalizedStrings
//       12     4        size of the description records         patched by WriteLocalizedStrings
//       16     4        entry count (entries reserved)          patched by ReserveEntries
//       20     4        offset of the description records       patched by WriteLocalizedStrings
//       24     4        offset of the key list                  patched by WriteLocalizedStrings
//       28     4        offset of the resource list             patched by ReserveEntries
//       32     4        build year: local year - 1900           WriteHeader
//       36     4        build day: day of the year, 0 = Jan 1   WriteHeader
//       40   120        zero
//      160              description records: language id (4), length n (4), n bytes (no terminator)
//            24 x n     key list: name (16, zero-padded, as given), id (4) = index, type (2), 0 (2);
//                       a reserved record never filled: 16 zeros, 0, 0xFFFF, 0xFFFF
//             8 x n     resource list: offset (4), size (4); never filled: 0xBAADF00D twice
//                       the resources' bytes, in the order added
//
// Calling order: Open, SetFileType, WriteHeader, AddLocalizedString..., WriteLocalizedStrings,
// ReserveEntries (the number of resources), AddResource..., Close.
//
// Safety: the archive is written into a temporary file beside the target ("<name>.tmp<pid>_<n>"
// with the extension "sav"), and only Close puts it in the target's place, after every write,
// the flush, the sync and the close have succeeded. Any failure is sticky: later calls answer 0,
// Close answers 0, removes the temporary file and leaves an existing save untouched. A writer
// destroyed without Close abandons its file the same way.
#pragma once

#include <cstdint>
#include <string>

#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CRes;
class CTavFile;

constexpr uint16_t TAV_RESTYPE_SAV = 2057;

// One description text waiting to be written.
struct CTavArchiveDescription {
    int32_t m_nLanguage = 0;
    int32_t m_nLength = 0;
    CTavString m_sText;
};

class CTavArchiveWriter {
public:
    static constexpr uint32_t kHeaderSize = 160;
    static constexpr uint32_t kKeyRecordSize = 24;
    static constexpr uint32_t kResourceRecordSize = 8;
    static constexpr uint32_t kPlaceholder = 0xBAADF00D;
    // The reader finds a resource by the low 14 bits of its key record's id; more entries could
    // not be told apart when the archive is read again.
    static constexpr int32_t kMaxEntries = 0x4000;

    CTavArchiveWriter();
    // Reset; a file still open (Close never called) is abandoned: the target stays as it was.
    ~CTavArchiveWriter();
    CTavArchiveWriter(const CTavArchiveWriter&) = delete;
    CTavArchiveWriter& operator=(const CTavArchiveWriter&) = delete;

    // Zero header; frees every description record.
    void Reset();
    // The first eight characters become file type and version ("MOD V1.0").
    void SetFileType(const char* a_pTypeAndVersion);
    void AddLocalizedString(int32_t a_nLanguage, const CTavString& a_sText);

    // Starts the archive of the aliased name with the extension "sav"; 1 when its temporary file
    // could be created.
    int Open(const CTavString& a_sName);
    // Each answers 1 when done, 0 without an open file, after an earlier failure or when a write
    // fails.
    int WriteHeader();
    int WriteLocalizedStrings();
    // Refuses a negative count and more than kMaxEntries.
    int ReserveEntries(int32_t a_nEntries);
    // Appends a resource: the bytes of a loaded CRes as they are, or, with a_bGFF, a CResGFF
    // written in place. The name's first 16 characters are stored, case unchanged. 0 (nothing
    // written) when no file is open, every reserved entry is used, or the source is unusable.
    int AddResource(const CTavString& a_sName, uint16_t a_nType, CRes* a_pSource, int a_bGFF);
    // Flushes, syncs and closes the file and puts it in the target's place; 1 only when all of
    // that and every write before succeeded. Otherwise the temporary file is removed.
    int Close();

    uint8_t m_aHeader[kHeaderSize];
    CTavLinkedList<CTavArchiveDescription> m_lDescriptions;
    CTavFile* m_pOutput;
    int32_t m_nDescriptionOffset;
    int32_t m_nKeyListOffset;
    int32_t m_nResourceListOffset;
    int32_t m_nReservedEntries;
    int32_t m_nEntriesWritten;

private:
    // Marks the archive failed (with a log line) and answers 0.
    int Fail(const char* a_pWhat);
    bool WriteAt(int64_t a_nOffset, const void* a_pData, int a_nSize);
    bool Append(const void* a_pData, int a_nSize);
    bool PatchHeader(uint32_t a_nOffset, uint32_t a_nValue);
    // The current position, when it can be stored in a 32-bit offset; -1 otherwise.
    int64_t Position();
    // Closes and removes the temporary file.
    void Abandon();

    std::string m_sTargetPath;
    std::string m_sTempPath;
    CTavString m_sName;
    int32_t m_bFailed;
};
