// CTavResFile: reader of one BIF file of a KEY set.
//
// BIF file (little-endian):
//
//   offset  size  field
//        0     4  file type "BIFF"
//        4     4  version "V1  "
//        8     4  variable resource count
//       12     4  fixed resource count (not used)
//       16     4  offset of the variable resource table
//
//   variable resource record, 16 bytes each, at table offset + 16 * index:
//        0     4  resource id (not checked)
//        4     4  offset of the data from the start of the file
//        8     4  data size
//       12     4  resource type (not checked)
//
// A resource's record is the one at the index of bits 13-0 of its id. The table is read once,
// when the KEY table loads, and checked against the file's real size before it is allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavpackedfile.h"

class CTavResFile : public CTavPackedFile {
public:
    static constexpr uint16_t kBifType = 9998;
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kRecordSize = 16;

    struct Record {
        uint32_t m_nID;
        uint32_t m_nOffset;
        uint32_t m_nSize;
        uint32_t m_nType;
    };

    CTavResFile();
    ~CTavResFile() override;

    int LoadResourceTable(int a_nArchiveKind) override;
    void UnloadResourceTable() override;
    uint32_t GetResourceCount() const override { return static_cast<uint32_t>(m_records.size()); }

    uint8_t m_header[kHeaderSize];
    std::vector<Record> m_records;

protected:
    uint16_t GetOpenType() const override { return kBifType; }
    bool GetResourceRecord(uint32_t a_nIndex, uint32_t& r_nOffset, uint32_t& r_nSize) const override;
};
