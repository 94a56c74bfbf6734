/*
 * Lays out BIF and KEY files in memory as strings, working out each offset before the part it
 * points to is written. Adding only collects records; Build turns them into bytes and changes
 * nothing, so it can be called again after further additions. A KEY record stores the size of its
 * BIF, so a BIF is built first, and the indices answered on adding are what ties a key to its
 * resource. DropKey instead edits finished KEY bytes in place.
 */
#include "testsupport/keybifwriter.h"

#include "testsupport/bytes.h"

#include <cctype>

namespace qdv::test {

uint32_t BifWriter::Add(uint16_t a_nType, std::string_view a_bytes)
{
    m_items.push_back(Item{a_nType, std::string(a_bytes)});
    return static_cast<uint32_t>(m_items.size() - 1);
}

std::string BifWriter::Build() const
{
    std::string l_out;
    l_out.append("BIFFV1  ", 8);
    AppendU32(l_out, static_cast<uint32_t>(m_items.size()));
    AppendU32(l_out, 0);
    AppendU32(l_out, static_cast<uint32_t>(kHeaderSize));
    // Data starts behind the whole table: with two resources of 5 and 3 bytes the first lies at 20
    // + 2 * 16 = 52, the second at 57.
    size_t l_nData = kHeaderSize + kRecordSize * m_items.size();
    for (size_t i = 0; i < m_items.size(); ++i) {
        AppendU32(l_out, static_cast<uint32_t>(i));
        AppendU32(l_out, static_cast<uint32_t>(l_nData));
        AppendU32(l_out, static_cast<uint32_t>(m_items[i].m_bytes.size()));
        AppendU32(l_out, m_items[i].m_nType);
        l_nData += m_items[i].m_bytes.size();
    }
    for (const Item& l_item : m_items) {
        l_out.append(l_item.m_bytes);
    }
    return l_out;
}

uint32_t KeyWriter::AddBif(std::string a_sName, uint32_t a_nFileSize, uint16_t a_nDrives)
{
    m_bifs.push_back(Bif{std::move(a_sName), a_nFileSize, a_nDrives});
    return static_cast<uint32_t>(m_bifs.size() - 1);
}

void KeyWriter::AddKey(std::string_view a_sName, uint16_t a_nType, uint32_t a_nBifIndex, uint32_t a_nIndexInBif)
{
    // The BIF index goes above bit 20 and the resource index keeps its low 14 bits: BIF 2,
    // resource 5 gives 0x200005. An index of 16384 would wrap to 0; AddRawKey stores an id
    // unmasked.
    AddRawKey(a_sName, a_nType, (a_nBifIndex << 20) | (a_nIndexInBif & 0x3FFF));
}

void KeyWriter::AddRawKey(std::string_view a_sName, uint16_t a_nType, uint32_t a_nID)
{
    m_keys.push_back(Key{std::string(a_sName), a_nType, a_nID});
}

std::string KeyWriter::Build(Layout* r_pLayout) const
{
    Layout l_layout;
    l_layout.m_nFileTableOffset = kHeaderSize;
    l_layout.m_nNamesOffset = kHeaderSize + kBifRecordSize * m_bifs.size();
    size_t l_nNamesSize = 0;
    for (const Bif& l_bif : m_bifs) {
        l_nNamesSize += l_bif.m_sName.size() + 1;
    }
    // One BIF named with 13 characters puts the names at 24 + 12 = 36 and the key table at 36 + 14
    // = 50, the terminator counted.
    l_layout.m_nKeyTableOffset = l_layout.m_nNamesOffset + l_nNamesSize;

    std::string l_out;
    l_out.append("KEY V1  ", 8);
    AppendU32(l_out, static_cast<uint32_t>(m_bifs.size()));
    AppendU32(l_out, static_cast<uint32_t>(m_keys.size()));
    AppendU32(l_out, static_cast<uint32_t>(l_layout.m_nFileTableOffset));
    AppendU32(l_out, static_cast<uint32_t>(l_layout.m_nKeyTableOffset));
    size_t l_nName = l_layout.m_nNamesOffset;
    for (const Bif& l_bif : m_bifs) {
        AppendU32(l_out, l_bif.m_nFileSize);
        AppendU32(l_out, static_cast<uint32_t>(l_nName));
        AppendU16(l_out, static_cast<uint16_t>(l_bif.m_sName.size() + 1));
        AppendU16(l_out, l_bif.m_nDrives);
        // Must advance exactly as the loop below writes the names, in the same order and with the
        // terminator, or later records point into the wrong name.
        l_nName += l_bif.m_sName.size() + 1;
    }
    for (const Bif& l_bif : m_bifs) {
        l_out.append(l_bif.m_sName);
        l_out.push_back('\0');
    }
    for (const Key& l_key : m_keys) {
        AppendFixed(l_out, l_key.m_sName, 16);
        AppendU16(l_out, l_key.m_nType);
        AppendU32(l_out, l_key.m_nID);
    }
    if (r_pLayout != nullptr) {
        *r_pLayout = l_layout;
    }
    return l_out;
}

bool DropKey(std::string& r_key, std::string_view a_sName, uint16_t a_nType)
{
    if (r_key.size() < KeyWriter::kHeaderSize || r_key.compare(0, 8, "KEY V1  ") != 0 || a_sName.size() > 16) {
        return false;
    }
    const uint32_t l_nKeys = GetU32(r_key, 12);
    const size_t l_nTable = GetU32(r_key, 20);
    // The division bounds the key count by the bytes left; the sum then demands that the table
    // ends exactly at the end of the file.
    if (l_nTable > r_key.size() || (r_key.size() - l_nTable) / KeyWriter::kKeyRecordSize < l_nKeys ||
        l_nTable + static_cast<size_t>(l_nKeys) * KeyWriter::kKeyRecordSize != r_key.size()) {
        return false;
    }
    const auto l_same = [&](size_t a_nAt) {
        // Compares all 16 bytes, with zeros past the wanted name, so that "abc" does not match a
        // stored "abcd".
        for (size_t i = 0; i < 16; ++i) {
            const char l_cWanted = i < a_sName.size() ? a_sName[i] : '\0';
            const auto l_lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
            if (l_lower(r_key[a_nAt + i]) != l_lower(l_cWanted)) {
                return false;
            }
        }
        // The casts keep bytes from 0x80 up from being sign-extended: type 2017 is stored as E1
        // 07, and a negative low byte would spoil the result.
        const uint16_t l_nType = static_cast<uint16_t>(static_cast<uint8_t>(r_key[a_nAt + 16]) |
                                                       (static_cast<uint8_t>(r_key[a_nAt + 17]) << 8));
        return l_nType == a_nType;
    };
    for (uint32_t i = 0; i < l_nKeys; ++i) {
        const size_t l_nAt = l_nTable + static_cast<size_t>(i) * KeyWriter::kKeyRecordSize;
        if (l_same(l_nAt)) {
            // Only the first match goes. The offsets in the header stay right because nothing
            // before the key table moves; just the count has to follow.
            r_key.erase(l_nAt, KeyWriter::kKeyRecordSize);
            PutU32(r_key, 12, l_nKeys - 1);
            return true;
        }
    }
    return false;
}

}  // namespace qdv::test
