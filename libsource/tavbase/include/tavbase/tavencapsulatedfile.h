// CTavEncapsulatedFile: reader of one ERF-family archive (module, hak pack, saved game, bundle).
//
// Archive (little-endian):
//
//   offset  size  field
//        0     4  file type "MOD ", "ERF " or "HAK " (by the archive kind, below)
//        4     4  version "V1.0" or "V1.1"
//        8     4  language count: number of description records
//       12     4  size in bytes of the description records
//       16     4  entry count: number of resources
//       20     4  offset of the description records
//       24     4  offset of the key list
//       28     4  offset of the resource list
//       32   128  further fields, not used by the reader
//
//   description record (packed, language-count times): language id (4), length n (4), n bytes
//                        (the archive editor ends each text with a zero byte counted in n; one
//                        trailing zero byte is not part of the text)
//   key list record (24 bytes):      name (16, zero-padded), resource id (4), type (2), unused (2)
//   resource list record (8 bytes):  offset of the bytes from the start of the file (4), size (4)
//
// The key record's id is the index of its resource list record (its low 14 bits are used).
//
// Archive kinds, tried in this order when a table opens a name (the name has no extension):
//   order  type  extension  kind  expected file type
//     1    2062  qdm          4   "MOD "
//     2    2011  mod          0   "MOD "
//     3    2057  sav          1   "MOD "
//     4    9997  erf          2   "ERF "
//     5    2061  hak          3   "HAK "
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavlocstring.h"
#include "tavbase/tavpackedfile.h"

class CTavByteReader;

// The header fields that the reader uses.
struct CTavEncapsulatedHeader {
    uint32_t m_nLanguageCount = 0;
    uint32_t m_nDescriptionSize = 0;
    uint32_t m_nEntryCount = 0;
    uint32_t m_nDescriptionOffset = 0;
    uint32_t m_nKeyListOffset = 0;
    uint32_t m_nResourceListOffset = 0;
};

class CTavEncapsulatedFile : public CTavPackedFile {
public:
    static constexpr uint32_t kHeaderSize = 160;
    static constexpr uint32_t kKeyRecordSize = 24;
    static constexpr uint32_t kResourceRecordSize = 8;
    static constexpr int kArchiveKindCount = 5;

    struct Record {
        uint32_t m_nOffset;
        uint32_t m_nSize;
    };

    CTavEncapsulatedFile();
    ~CTavEncapsulatedFile() override;

    int LoadResourceTable(int a_nArchiveKind) override;
    void UnloadResourceTable() override;
    uint32_t GetResourceCount() const override { return static_cast<uint32_t>(m_records.size()); }

    // The archive kinds in the order a name is tried (qdm, mod, sav, erf, hak).
    static int GetArchiveKindInOrder(int a_nOrder);
    // Type number (extension) and expected file type of an archive kind; 0xFFFF and null for others.
    static uint16_t GetArchiveKindType(int a_nKind);
    static const char* GetArchiveKindFileType(int a_nKind);
    // Checks the 160-byte header for the kind and reads its fields; false (with the reason in
    // r_pReason) when the file type, the version or the tables do not fit a file of that size.
    static bool ReadHeader(const uint8_t* a_pHeader, int a_nKind, uint64_t a_nFileSize,
                           CTavEncapsulatedHeader& r_header, const char*& r_pReason);

    CTavLocString m_description;
    uint8_t m_header[kHeaderSize];
    std::vector<Record> m_records;
    uint8_t m_nArchiveKind;

protected:
    uint16_t GetOpenType() const override { return GetArchiveKindType(m_nArchiveKind); }
    bool GetResourceRecord(uint32_t a_nIndex, uint32_t& r_nOffset, uint32_t& r_nSize) const override;

private:
    void ReadDescription(const std::vector<uint8_t>& a_bytes, uint32_t a_nLanguageCount);
};
