// Writers of KEY and BIF fixtures, from the byte layouts the resource manager reads.
//
// BIF:  "BIFF" "V1  " | variable count (4) | fixed count (4) = 0 | table offset (4) = 20
//       table: count x { id (4) = index, offset (4), size (4), type (4) } | data, in order added
//
// KEY:  "KEY " "V1  " | BIF count (4) | key count (4) | file table offset (4) = 24 | key table offset (4)
//       file table: BIF count x { BIF size (4), name offset (4), name length (2), drives (2) }
//       names: each terminated, right after the file table
//       key table: key count x { name (16, zero-padded), type (2), id (4) = BIF index << 20 | index }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::test {

class BifWriter {
public:
    static constexpr size_t kHeaderSize = 20;
    static constexpr size_t kRecordSize = 16;

    // Adds a resource and answers its index in the BIF.
    uint32_t Add(uint16_t a_nType, std::string_view a_bytes);
    std::string Build() const;
    // Where the record of an index starts in the built file (for tests that patch it).
    static size_t RecordOffset(uint32_t a_nIndex) { return kHeaderSize + kRecordSize * a_nIndex; }

private:
    struct Item {
        uint16_t m_nType;
        std::string m_bytes;
    };
    std::vector<Item> m_items;
};

class KeyWriter {
public:
    static constexpr size_t kHeaderSize = 24;
    static constexpr size_t kBifRecordSize = 12;
    static constexpr size_t kKeyRecordSize = 22;

    struct Layout {
        size_t m_nFileTableOffset = 0;
        size_t m_nNamesOffset = 0;
        size_t m_nKeyTableOffset = 0;
    };

    // Adds a BIF by the name the KEY file stores ("data\\base.bif"); answers its index.
    uint32_t AddBif(std::string a_sName, uint32_t a_nFileSize, uint16_t a_nDrives = 1);
    void AddKey(std::string_view a_sName, uint16_t a_nType, uint32_t a_nBifIndex, uint32_t a_nIndexInBif);
    // A key with a raw id as stored in the file.
    void AddRawKey(std::string_view a_sName, uint16_t a_nType, uint32_t a_nID);
    std::string Build(Layout* r_pLayout = nullptr) const;

private:
    struct Bif {
        std::string m_sName;
        uint32_t m_nFileSize;
        uint16_t m_nDrives;
    };
    struct Key {
        std::string m_sName;
        uint16_t m_nType;
        uint32_t m_nID;
    };
    std::vector<Bif> m_bifs;
    std::vector<Key> m_keys;
};

// Takes the key of that name (compared without case) and type out of a KEY file, so that the
// resource is no longer in the installation though its BIF stays as it was. The key table must be
// the file's last part, as KeyWriter lays it out. False when the bytes are no such KEY file or
// hold no such key.
bool DropKey(std::string& r_key, std::string_view a_sName, uint16_t a_nType);

}  // namespace qdv::test
