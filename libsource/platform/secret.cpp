/*
 * Encrypts short settings values under a per-user key file, opens them again, and checks texts
 * that end in a detached signature line. Protect and Reveal both get the key from LoadKey, but
 * only Protect lets it create one. They must agree on the stored form: the prefix, then base64 of
 * the nonce followed by tag and ciphertext. The key is read from disk on each call and kept in no
 * shared state. VerifySigned stands apart and needs only the public key it is given.
 */
#include "platform/secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qdv::secret {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The longest stored text that is opened at all; settings values are far shorter.
constexpr size_t kMaxStoredLength = 4096;

void SetError(std::string* r_pError, const std::string& a_sText)
{
    if (r_pError != nullptr) {
        *r_pError = a_sText;
    }
}

// XDG_CONFIG_HOME counts only as an absolute path; a relative or empty one falls through to HOME,
// where /home/u gives /home/u/.config/qdv. An empty result means no folder is known, and
// KeyFilePath passes that on as an empty path.
std::string ConfigFolder()
{
    const char* l_pXdg = std::getenv("XDG_CONFIG_HOME");
    if (l_pXdg != nullptr && l_pXdg[0] == '/') {
        return std::string(l_pXdg) + "/qdv";
    }
    const char* l_pHome = std::getenv("HOME");
    if (l_pHome != nullptr && l_pHome[0] != '\0') {
        return std::string(l_pHome) + "/.config/qdv";
    }
    return std::string();
}

// The search starts at 1 to step over the root slash, so /home/u/.config makes /home, /home/u and,
// once find answers npos, the whole path. The break must come before the loop step, because npos +
// 1 wraps to 0.
bool MakeFolders(const std::string& a_sFolder)
{
    // Every missing folder on the way is made private; existing ones are left as they are.
    for (size_t l_nSlash = a_sFolder.find('/', 1);; l_nSlash = a_sFolder.find('/', l_nSlash + 1)) {
        const std::string l_sPart = a_sFolder.substr(0, l_nSlash);
        if (::mkdir(l_sPart.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (l_nSlash == std::string::npos) {
            break;
        }
    }
    struct stat l_info;
    // mkdir() also answers EEXIST for a plain file of that name, so the end result is checked to
    // be a folder.
    return ::stat(a_sFolder.c_str(), &l_info) == 0 && S_ISDIR(l_info.st_mode);
}

// Loops because read() may hand over fewer bytes than asked. End of file counts as success with a
// smaller r_nRead, so the caller has to compare the count.
bool ReadAll(int a_nFd, unsigned char* r_pBytes, size_t a_nSize, size_t& r_nRead)
{
    r_nRead = 0;
    while (r_nRead < a_nSize) {
        const ssize_t l_n = ::read(a_nFd, r_pBytes + r_nRead, a_nSize - r_nRead);
        if (l_n < 0 && errno == EINTR) {
            continue;
        }
        if (l_n < 0) {
            return false;
        }
        if (l_n == 0) {
            break;
        }
        r_nRead += static_cast<size_t>(l_n);
    }
    return true;
}

bool ReadKey(const std::string& a_sPath, Key& r_key, std::string* r_pError)
{
    const int l_nFd = ::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (l_nFd < 0) {
        SetError(r_pError, "the key file cannot be opened");
        return false;
    }
    struct stat l_info;
    // Exactly the key's bytes: one more means this is not our key file.
    unsigned char l_aBytes[crypto_secretbox_KEYBYTES + 1];
    size_t l_nRead = 0;
    // The checks use the open descriptor, so they describe the same file the bytes come from. For
    // a 32-byte key the buffer holds 33: a longer file yields 33, a shorter one fewer than 32, and
    // both are refused.
    const bool l_bRead = ::fstat(l_nFd, &l_info) == 0 && S_ISREG(l_info.st_mode) &&
                         ReadAll(l_nFd, l_aBytes, sizeof(l_aBytes), l_nRead) && l_nRead == r_key.size();
    if (l_bRead && (l_info.st_mode & 077) != 0) {
        // The owner's own key file: whoever widened it, nobody else should read it.
        (void)::fchmod(l_nFd, 0600);
    }
    ::close(l_nFd);
    if (!l_bRead) {
        SetError(r_pError, "the key file is not a key of this form");
        sodium_memzero(l_aBytes, sizeof(l_aBytes));
        return false;
    }
    std::memcpy(r_key.data(), l_aBytes, r_key.size());
    sodium_memzero(l_aBytes, sizeof(l_aBytes));
    return true;
}

// The user's key, made when it does not exist yet. Two processes making it at once: the one
// whose exclusive create fails reads the other's.
bool LoadKey(Key& r_key, bool a_bCreate, std::string* r_pError)
{
    if (sodium_init() < 0) {
        SetError(r_pError, "the cipher library cannot start");
        return false;
    }
    const std::string l_sPath = KeyFilePath();
    if (l_sPath.empty()) {
        SetError(r_pError, "no folder for the key (neither XDG_CONFIG_HOME nor HOME is set)");
        return false;
    }
    if (::access(l_sPath.c_str(), F_OK) == 0 || !a_bCreate) {
        return ReadKey(l_sPath, r_key, r_pError);
    }
    if (!MakeFolders(ConfigFolder())) {
        SetError(r_pError, "the key's folder cannot be made");
        return false;
    }
    // The key is written and synced under a temporary name and only then linked to its real one,
    // so no other process finds a half-written key there.
    const std::string l_sTemporary = l_sPath + ".new" + std::to_string(::getpid());
    const int l_nFd = ::open(l_sTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (l_nFd < 0) {
        SetError(r_pError, "the key file cannot be made");
        return false;
    }
    randombytes_buf(r_key.data(), r_key.size());
    const bool l_bWritten = ::write(l_nFd, r_key.data(), r_key.size()) == static_cast<ssize_t>(r_key.size()) &&
                            ::fsync(l_nFd) == 0;
    ::close(l_nFd);
    // link() fails when another process made the key first; its key is the one to use.
    const bool l_bLinked = l_bWritten && ::link(l_sTemporary.c_str(), l_sPath.c_str()) == 0;
    ::unlink(l_sTemporary.c_str());
    if (!l_bLinked) {
        // This random key was not stored, and text encrypted with it could not be opened later. A
        // failed write also ends here, and ReadKey then reports whether a usable file exists.
        sodium_memzero(r_key.data(), r_key.size());
        return ReadKey(l_sPath, r_key, r_pError);
    }
    return true;
}

}  // namespace

std::string KeyFilePath()
{
    const std::string l_sFolder = ConfigFolder();
    return l_sFolder.empty() ? std::string() : l_sFolder + "/secret.key";
}

bool IsProtected(std::string_view a_sStored)
{
    return a_sStored.substr(0, kPrefix.size()) == kPrefix;
}

bool Protect(std::string_view a_sValue, std::string& r_sText, std::string* r_pError)
{
    Key l_key;
    if (!LoadKey(l_key, true, r_pError)) {
        return false;
    }
    // A 5-byte value takes 24 + 16 + 5 = 45 bytes: nonce, tag, ciphertext. That is 60 base64
    // characters, plus the closing zero that the resize below cuts off.
    std::vector<unsigned char> l_box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + a_sValue.size());
    // A nonce must not repeat under one key, so each call draws a new one; the same value
    // therefore gives a different text each time.
    randombytes_buf(l_box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(l_box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(a_sValue.data()), a_sValue.size(), l_box.data(),
                          l_key.data());
    sodium_memzero(l_key.data(), l_key.size());
    std::string l_sBase64(sodium_base64_ENCODED_LEN(l_box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(l_sBase64.data(), l_sBase64.size(), l_box.data(), l_box.size(), sodium_base64_VARIANT_ORIGINAL);
    l_sBase64.resize(std::strlen(l_sBase64.c_str()));
    r_sText = std::string(kPrefix) + l_sBase64;
    return true;
}

Revealed Reveal(std::string_view a_sStored, std::string& r_sValue)
{
    if (!IsProtected(a_sStored)) {
        r_sValue.assign(a_sStored);
        return Revealed::kPlain;
    }
    // Emptied before the first check that can fail, so kFailed comes with an empty value.
    r_sValue.clear();
    const std::string_view l_sBase64 = a_sStored.substr(kPrefix.size());
    if (l_sBase64.size() > kMaxStoredLength) {
        return Revealed::kFailed;
    }
    // Rounded up: 60 characters give 60 / 4 * 3 + 3 = 48 bytes of room for the 45 that come out.
    std::vector<unsigned char> l_box(l_sBase64.size() / 4 * 3 + 3);
    size_t l_nBoxLength = 0;
    // With no end pointer the decoder refuses text it cannot use up completely. The length check
    // protects the subtractions below, which would wrap for a box shorter than nonce plus tag.
    if (sodium_init() < 0 ||
        sodium_base642bin(l_box.data(), l_box.size(), l_sBase64.data(), l_sBase64.size(), nullptr, &l_nBoxLength,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        l_nBoxLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return Revealed::kFailed;
    }
    Key l_key;
    if (!LoadKey(l_key, false, nullptr)) {
        return Revealed::kFailed;
    }
    const size_t l_nCipher = l_nBoxLength - crypto_secretbox_NONCEBYTES;
    // The extra byte keeps the buffer non-empty when the protected value was empty.
    std::vector<unsigned char> l_plain(l_nCipher - crypto_secretbox_MACBYTES + 1);
    const bool l_bOpened = crypto_secretbox_open_easy(l_plain.data(), l_box.data() + crypto_secretbox_NONCEBYTES,
                                                      l_nCipher, l_box.data(), l_key.data()) == 0;
    sodium_memzero(l_key.data(), l_key.size());
    if (!l_bOpened) {
        return Revealed::kFailed;
    }
    r_sValue.assign(reinterpret_cast<const char*>(l_plain.data()), l_nCipher - crypto_secretbox_MACBYTES);
    sodium_memzero(l_plain.data(), l_plain.size());
    return Revealed::kProtected;
}

// A new file starts with a mode no wider than 0600. One that already exists counts as success and
// keeps its mode and content.
bool CreatePrivateFile(const std::string& a_sNativePath)
{
    const int l_nFd = ::open(a_sNativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (l_nFd >= 0) {
        ::close(l_nFd);
        return true;
    }
    return errno == EEXIST;
}

}  // namespace qdv::secret

namespace qdv::secret {

namespace {

// a_nExpected is both the room in r_pBytes and the exact length wanted. Given an end pointer, the
// decoder may stop at a foreign character and still report success, so the pointer comparison is
// what rejects trailing text.
bool DecodeBase64(std::string_view a_sText, unsigned char* r_pBytes, size_t a_nExpected)
{
    size_t l_nLength = 0;
    const char* l_pEnd = nullptr;
    if (sodium_base642bin(r_pBytes, a_nExpected, a_sText.data(), a_sText.size(), nullptr, &l_nLength, &l_pEnd,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return false;
    }
    return l_nLength == a_nExpected && l_pEnd == a_sText.data() + a_sText.size();
}

}  // namespace

bool VerifySigned(std::string_view a_sText, std::string_view a_sPublicKey, std::string* r_pBody)
{
    if (r_pBody != nullptr) {
        r_pBody->clear();
    }
    static constexpr std::string_view kMark = "signature=";
    // The signature line is the last line: drop the closing line ends, then nothing but the
    // base64 may follow the mark.
    std::string_view l_sText = a_sText;
    while (!l_sText.empty() && (l_sText.back() == '\n' || l_sText.back() == '\r')) {
        l_sText.remove_suffix(1);
    }
    // In "a=1\nsignature=..." the line starts at 4, and the signed body is the 4 bytes before it,
    // line end included. With no earlier line end the body is empty.
    const size_t l_nLineStart = l_sText.rfind('\n') == std::string_view::npos ? 0 : l_sText.rfind('\n') + 1;
    std::string_view l_sLine = l_sText.substr(l_nLineStart);
    if (l_sLine.substr(0, kMark.size()) != kMark) {
        return false;
    }
    l_sLine.remove_prefix(kMark.size());
    unsigned char l_aSignature[crypto_sign_BYTES];
    unsigned char l_aKey[crypto_sign_PUBLICKEYBYTES];
    if (sodium_init() < 0 || !DecodeBase64(l_sLine, l_aSignature, sizeof l_aSignature) ||
        !DecodeBase64(a_sPublicKey, l_aKey, sizeof l_aKey)) {
        return false;
    }
    const std::string_view l_sBody = a_sText.substr(0, l_nLineStart);
    if (crypto_sign_verify_detached(l_aSignature, reinterpret_cast<const unsigned char*>(l_sBody.data()),
                                    l_sBody.size(), l_aKey) != 0) {
        return false;
    }
    if (r_pBody != nullptr) {
        r_pBody->assign(l_sBody);
    }
    return true;
}

}  // namespace qdv::secret
