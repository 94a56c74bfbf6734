/*
 * Unpacks a compressed file whose data mixes literal bytes with references into a sliding window
 * of recent output. LzExpandFile reads the source whole, has ExpandBytes unpack it in memory, and
 * hands the result to safewrite, so damaged input is found before the destination is touched.
 * Errors are negative codes; success gives 0 from ExpandBytes and the expanded size from
 * LzExpandFile.
 */
#include "platform/lzexpand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/safewrite.h"

namespace qdv::inet {

namespace {

// Packages are small programs; a larger source is no package of the server's.
constexpr uint64_t kMaxPackage = 256ull << 20;
// Eight items of at most 18 bytes from at most 17 source bytes.
constexpr uint64_t kMaxGrowth = 9;

}  // namespace

// Stops once the length in the header is reached, ignoring source bytes after that. Input that
// ends too early clears r_expanded, so no partial result gets out.
int ExpandBytes(std::string_view a_packed, std::string& r_expanded)
{
    r_expanded.clear();
    if (a_packed.size() < kLzHeaderSize || std::memcmp(a_packed.data(), kLzMagic, sizeof kLzMagic) != 0 ||
        a_packed[8] != 'A') {
        return kLzRead;
    }
    const auto l_byte = [&a_packed](size_t a_nAt) { return static_cast<uint8_t>(a_packed[a_nAt]); };
    // The length is stored low byte first: bytes 0, 1, 0, 0 mean 256.
    const uint64_t l_nLength = static_cast<uint64_t>(l_byte(10)) | static_cast<uint64_t>(l_byte(11)) << 8 |
                               static_cast<uint64_t>(l_byte(12)) << 16 | static_cast<uint64_t>(l_byte(13)) << 24;
    // Tested before reserve, so a damaged header cannot ask for memory out of proportion to the
    // source: 100 bytes after the header allow at most 900.
    if (l_nLength > (a_packed.size() - kLzHeaderSize) * kMaxGrowth) {
        return kLzRead;  // more than the source could ever hold
    }
    try {
        r_expanded.reserve(static_cast<size_t>(l_nLength));
    } catch (const std::bad_alloc&) {
        return kLzGlobalAlloc;
    }
    uint8_t l_window[kLzWindow];
    // References may point at places not written yet, which must read as spaces.
    std::memset(l_window, ' ', sizeof l_window);
    size_t l_nWindow = kLzWindow - 16;
    size_t l_nAt = kLzHeaderSize;
    const auto l_put = [&](uint8_t a_nByte) {
        r_expanded.push_back(static_cast<char>(a_nByte));
        l_window[l_nWindow] = a_nByte;
        // The mask wraps the position and works only while kLzWindow is a power of two.
        l_nWindow = (l_nWindow + 1) & (kLzWindow - 1);
    };
    while (r_expanded.size() < l_nLength) {
        if (l_nAt >= a_packed.size()) {
            r_expanded.clear();
            return kLzRead;
        }
        // One flag byte describes up to eight items, lowest bit first: 1 is a literal byte, 0 a
        // two-byte reference.
        const uint8_t l_nFlags = l_byte(l_nAt++);
        for (int l_nBit = 0; l_nBit < 8 && r_expanded.size() < l_nLength; ++l_nBit) {
            if ((l_nFlags >> l_nBit) & 1) {
                if (l_nAt >= a_packed.size()) {
                    r_expanded.clear();
                    return kLzRead;
                }
                l_put(l_byte(l_nAt++));
                continue;
            }
            if (l_nAt + 2 > a_packed.size()) {
                r_expanded.clear();
                return kLzRead;
            }
            const uint8_t l_n0 = l_byte(l_nAt);
            const uint8_t l_n1 = l_byte(l_nAt + 1);
            l_nAt += 2;
            // Twelve bits of position and four of length. Bytes 0xF0 and 0xF2 give position 0xFF0
            // and 2 + 3 = 5 bytes.
            size_t l_nFrom = static_cast<size_t>(l_n0) | (static_cast<size_t>(l_n1 & 0xF0) << 4);
            const size_t l_nCount = static_cast<size_t>(l_n1 & 0x0F) + 3;
            for (size_t l_n = 0; l_n < l_nCount && r_expanded.size() < l_nLength; ++l_n) {
                // Copied byte by byte because a reference may overlap its own output: one starting
                // a single place behind l_nWindow repeats the last byte.
                l_put(l_window[l_nFrom]);
                l_nFrom = (l_nFrom + 1) & (kLzWindow - 1);
            }
        }
    }
    return 0;
}

int64_t LzExpandFile(const std::string& a_sNativeSource, const std::string& a_sNativeDestination)
{
    const int l_fd = ::open(a_sNativeSource.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_fd < 0) {
        return kLzBadInHandle;
    }
    std::string l_packed;
    struct stat l_stat {};
    bool l_bRead = ::fstat(l_fd, &l_stat) == 0 && S_ISREG(l_stat.st_mode) &&
                   static_cast<uint64_t>(l_stat.st_size) <= kMaxPackage;
    if (l_bRead) {
        l_packed.resize(static_cast<size_t>(l_stat.st_size));
        size_t l_nHave = 0;
        while (l_nHave < l_packed.size()) {
            const ssize_t l_nRead = ::read(l_fd, l_packed.data() + l_nHave, l_packed.size() - l_nHave);
            if (l_nRead < 0 && errno == EINTR) {
                continue;
            }
            // End of file before the size fstat gave means the source shrank meanwhile, which
            // counts as a read error.
            if (l_nRead <= 0) {
                l_bRead = false;
                break;
            }
            l_nHave += static_cast<size_t>(l_nRead);
        }
    }
    ::close(l_fd);
    if (!l_bRead) {
        return kLzRead;
    }
    std::string l_expanded;
    const int l_nResult = ExpandBytes(l_packed, l_expanded);
    if (l_nResult < 0) {
        return l_nResult;
    }
    // The destination's folder must take a file at all, else the handle is the bad one.
    const std::string l_sFolder = safewrite::FolderOfPath(a_sNativeDestination);
    if (::access(l_sFolder.c_str(), W_OK) != 0) {
        return kLzBadOutHandle;
    }
    if (!safewrite::WriteFile(a_sNativeDestination, l_expanded.data(), l_expanded.size())) {
        return kLzWrite;
    }
    // Sizes above INT32_MAX are reported as INT32_MAX, though the whole file was written. 256 MiB
    // of source can expand beyond that.
    return l_expanded.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int64_t>(l_expanded.size());
}

}  // namespace qdv::inet
