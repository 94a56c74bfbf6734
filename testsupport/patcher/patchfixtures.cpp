/*
 * Builds inputs for patcher tests: byte strings in an LZ format and zip archives on disk.
 * LzCompress writes a header, then groups of one flag byte and up to eight items, each a literal
 * byte (bit set) or a two-byte reference to earlier input (bit clear). WriteZip hands copies of
 * its members to libzip and reports success only once the archive has closed.
 */
#include "testsupport/patchfixtures.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/lzexpand.h"

namespace qdv::test {

std::string LzCompress(std::string_view a_bytes)
{
    std::string l_out(reinterpret_cast<const char*>(qdv::inet::kLzMagic), sizeof qdv::inet::kLzMagic);
    l_out += 'A';
    l_out += '_';
    const uint32_t l_nLength = static_cast<uint32_t>(a_bytes.size());
    // The length goes out low byte first: 300 (0x12C) becomes 2C 01 00 00. Empty input ends after
    // this header, with no flag byte.
    for (int l_n = 0; l_n < 4; ++l_n) {
        l_out += static_cast<char>((l_nLength >> (8 * l_n)) & 0xFF);
    }
    // Greedy matches against the last 4095 bytes, found through chains of three-byte hashes.
    constexpr size_t kMaxDistance = 4095;
    // A reference costs two bytes, so shorter matches would save nothing. Lengths are stored minus
    // three, so 3 to 18 fit in four bits.
    constexpr size_t kMinMatch = 3;
    constexpr size_t kMaxMatch = 18;
    std::vector<int64_t> l_head(1 << 16, -1);
    std::vector<int64_t> l_previous(a_bytes.size(), -1);
    const auto l_hash = [&](size_t a_nAt) {
        return ((static_cast<uint8_t>(a_bytes[a_nAt]) << 8) ^ (static_cast<uint8_t>(a_bytes[a_nAt + 1]) << 4) ^
                static_cast<uint8_t>(a_bytes[a_nAt + 2])) &
               0xFFFF;
    };
    const auto l_remember = [&](size_t a_nAt) {
        if (a_nAt + 2 < a_bytes.size()) {
            const size_t l_nHash = l_hash(a_nAt);
            l_previous[a_nAt] = l_head[l_nHash];
            l_head[l_nHash] = static_cast<int64_t>(a_nAt);
        }
    };
    size_t l_nAt = 0;
    while (l_nAt < a_bytes.size()) {
        // The flag byte's place is kept as an index, because appending may move the string's
        // storage; its bits are known only after the items.
        const size_t l_nFlags = l_out.size();
        l_out += '\0';
        uint8_t l_nBits = 0;
        for (int l_nItem = 0; l_nItem < 8 && l_nAt < a_bytes.size(); ++l_nItem) {
            size_t l_nBest = 0;
            size_t l_nFrom = 0;
            if (l_nAt + kMinMatch <= a_bytes.size()) {
                // Chains run from newest to oldest, so the first candidate too far away ends the
                // search; 64 tries bound the work.
                int l_nTries = 64;
                for (int64_t l_nCandidate = l_head[l_hash(l_nAt)];
                     l_nCandidate >= 0 && l_nAt - static_cast<size_t>(l_nCandidate) <= kMaxDistance && l_nTries-- > 0;
                     l_nCandidate = l_previous[static_cast<size_t>(l_nCandidate)]) {
                    size_t l_nLength = 0;
                    // Equal hashes don't prove equal bytes, hence the comparison. The source may
                    // run into the bytes being encoded: seven times 'a' gives one literal, then a
                    // match of length 6 from position 0.
                    while (l_nLength < kMaxMatch && l_nAt + l_nLength < a_bytes.size() &&
                           a_bytes[static_cast<size_t>(l_nCandidate) + l_nLength] == a_bytes[l_nAt + l_nLength]) {
                        ++l_nLength;
                    }
                    if (l_nLength > l_nBest) {
                        l_nBest = l_nLength;
                        l_nFrom = static_cast<size_t>(l_nCandidate);
                    }
                }
            }
            if (l_nBest >= kMinMatch) {
                // The window position of the source byte: output byte i sits at (4080 + i) mod 4096.
                const size_t l_nWindow = (qdv::inet::kLzWindow - 16 + l_nFrom) & (qdv::inet::kLzWindow - 1);
                // Twelve position bits and four length bits share two bytes: source 0 with length
                // 6 has window position 0xFF0 and goes out as F0 F3.
                l_out += static_cast<char>(l_nWindow & 0xFF);
                l_out += static_cast<char>(((l_nWindow >> 4) & 0xF0) | (l_nBest - kMinMatch));
                for (size_t l_n = 0; l_n < l_nBest; ++l_n) {
                    l_remember(l_nAt + l_n);
                }
                l_nAt += l_nBest;
            } else {
                l_nBits = static_cast<uint8_t>(l_nBits | (1u << l_nItem));
                l_out += a_bytes[l_nAt];
                l_remember(l_nAt);
                ++l_nAt;
            }
        }
        l_out[l_nFlags] = static_cast<char>(l_nBits);
    }
    return l_out;
}

bool WriteZip(const std::string& a_sPath, const std::vector<ZipMember>& a_members)
{
    int l_nError = 0;
    zip_t* l_pArchive = zip_open(a_sPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &l_nError);
    if (l_pArchive == nullptr) {
        return false;
    }
    // libzip reads the sources when the archive is closed: the bytes must live until then.
    std::vector<std::string> l_keep;
    // Without the reservation a growing vector would move the strings, and short ones keep their
    // bytes inside the object, so pointers already given to libzip would dangle.
    l_keep.reserve(a_members.size());
    bool l_bOk = true;
    for (const ZipMember& l_member : a_members) {
        l_keep.push_back(l_member.bytes);
        zip_source_t* l_pSource = zip_source_buffer(l_pArchive, l_keep.back().data(), l_keep.back().size(), 0);
        const zip_int64_t l_nIndex =
            l_pSource == nullptr ? -1 : zip_file_add(l_pArchive, l_member.sName.c_str(), l_pSource, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        // zip_file_add takes over the source only on success; after a failure it still has to be
        // freed here.
        if (l_nIndex < 0) {
            zip_source_free(l_pSource);
            l_bOk = false;
            break;
        }
        const auto l_nMember = static_cast<zip_uint64_t>(l_nIndex);
        l_bOk = zip_set_file_compression(l_pArchive, l_nMember, l_member.bDeflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
        if (l_bOk && l_member.bLink) {
            l_bOk = zip_file_set_external_attributes(l_pArchive, l_nMember, 0, ZIP_OPSYS_UNIX,
                                                     static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16) == 0;
        }
        if (!l_bOk) {
            break;
        }
    }
    if (!l_bOk) {
        zip_discard(l_pArchive);
        return false;
    }
    return zip_close(l_pArchive) == 0;
}

}  // namespace qdv::test
