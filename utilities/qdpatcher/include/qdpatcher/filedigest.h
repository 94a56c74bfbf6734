// MD5 digests of downloaded and installed files against the digests the patch server publishes.
//
// A digest fails closed: an expected digest that is not 32 hexadecimal digits fails the check, and
// so does a read error part-way through the file (its digest would be of the bytes read so far).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qdv::patcher {

inline constexpr size_t kDigestReadSize = 16384;
inline constexpr const char* kCouldNotOpenFile = "Could not open file.";

// The 16 bytes of an expected digest from its first 32 characters (upper or lower case hex;
// anything after them is ignored). False when any of them is not a hex digit or the text is short.
bool ReadExpectedDigest(std::string_view a_sText, uint8_t r_aDigest[16]);

// 1 when the file's digest equals the expected one, 0 otherwise (no usable expected digest, file
// not opened, read error, mismatch). r_sDigestText gets the file's digest in upper case (lower
// case with a_bLowerCase, as the content-package builder writes it), "Could not open file." when
// the file does not open, or stays empty when the expected digest is unusable.
int CheckFileDigest(const std::string& a_sPath, std::string_view a_sExpected, std::string& r_sDigestText,
                    bool a_bLowerCase = false);

// 1 and the file's digest in lower case; 0 and "Could not open file." (or empty on a read error).
int GetFileDigestText(const std::string& a_sPath, std::string& r_sDigestText);

// Tests replace the file reads to inject a read error; null restores read(2).
using DigestReader = std::function<ssize_t(int, void*, size_t)>;
void SetDigestReaderForTests(DigestReader a_reader);

}  // namespace qdv::patcher
