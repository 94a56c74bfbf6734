#include "qdpatcher/filedigest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "tavbase/tavmd5.h"

namespace qdv::patcher {

namespace {

DigestReader& Reader()
{
    static DigestReader s_reader;
    return s_reader;
}

int HexValue(char a_c)
{
    if (a_c >= '0' && a_c <= '9') {
        return a_c - '0';
    }
    if (a_c >= 'a' && a_c <= 'f') {
        return a_c - 'a' + 10;
    }
    if (a_c >= 'A' && a_c <= 'F') {
        return a_c - 'A' + 10;
    }
    return -1;
}

// 1 with the digest, 0 when the file does not open, -1 on a read error.
int DigestFile(const std::string& a_sPath, uint8_t r_aDigest[16])
{
    const int l_fd = ::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_fd < 0) {
        return 0;
    }
    std::vector<uint8_t> l_buffer(kDigestReadSize);
    CTavMD5 l_md5;
    int l_nResult = 1;
    for (;;) {
        const ssize_t l_nRead = Reader() ? Reader()(l_fd, l_buffer.data(), l_buffer.size())
                                         : ::read(l_fd, l_buffer.data(), l_buffer.size());
        if (l_nRead < 0 && errno == EINTR) {
            continue;
        }
        if (l_nRead < 0) {
            l_nResult = -1;
            break;
        }
        if (l_nRead == 0) {
            break;
        }
        l_md5.Update(l_buffer.data(), static_cast<size_t>(l_nRead));
    }
    ::close(l_fd);
    l_md5.Final(r_aDigest);
    return l_nResult;
}

std::string DigestText(const uint8_t a_aDigest[16], bool a_bLowerCase)
{
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    const char* l_pDigits = a_bLowerCase ? kLower : kUpper;
    std::string l_sText;
    for (int l_n = 0; l_n < 16; ++l_n) {
        l_sText += l_pDigits[a_aDigest[l_n] >> 4];
        l_sText += l_pDigits[a_aDigest[l_n] & 15];
    }
    return l_sText;
}

}  // namespace

void SetDigestReaderForTests(DigestReader a_reader)
{
    Reader() = std::move(a_reader);
}

bool ReadExpectedDigest(std::string_view a_sText, uint8_t r_aDigest[16])
{
    if (a_sText.size() < 32) {
        return false;
    }
    for (size_t l_n = 0; l_n < 16; ++l_n) {
        const int l_nHigh = HexValue(a_sText[2 * l_n]);
        const int l_nLow = HexValue(a_sText[2 * l_n + 1]);
        if (l_nHigh < 0 || l_nLow < 0) {
            return false;
        }
        r_aDigest[l_n] = static_cast<uint8_t>(l_nHigh * 16 + l_nLow);
    }
    return true;
}

int CheckFileDigest(const std::string& a_sPath, std::string_view a_sExpected, std::string& r_sDigestText,
                    bool a_bLowerCase)
{
    r_sDigestText.clear();
    uint8_t l_aExpected[16];
    if (!ReadExpectedDigest(a_sExpected, l_aExpected)) {
        return 0;
    }
    uint8_t l_aDigest[16];
    const int l_nRead = DigestFile(a_sPath, l_aDigest);
    if (l_nRead == 0) {
        r_sDigestText = kCouldNotOpenFile;
        return 0;
    }
    if (l_nRead < 0) {
        return 0;
    }
    r_sDigestText = DigestText(l_aDigest, a_bLowerCase);
    for (int l_n = 0; l_n < 16; ++l_n) {
        if (l_aDigest[l_n] != l_aExpected[l_n]) {
            return 0;
        }
    }
    return 1;
}

int GetFileDigestText(const std::string& a_sPath, std::string& r_sDigestText)
{
    r_sDigestText.clear();
    uint8_t l_aDigest[16];
    const int l_nRead = DigestFile(a_sPath, l_aDigest);
    if (l_nRead == 0) {
        r_sDigestText = kCouldNotOpenFile;
        return 0;
    }
    if (l_nRead < 0) {
        return 0;
    }
    r_sDigestText = DigestText(l_aDigest, true);
    return 1;
}

}  // namespace qdv::patcher
