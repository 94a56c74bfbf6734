// Protected values: secrets (passwords) that the settings files keep, never in plain text.
//
//   key file   $XDG_CONFIG_HOME/qdv/secret.key (or $HOME/.config/qdv/secret.key): 32 random
//              bytes, made on first use, the file mode 0600 and the folder 0700
//   text form  "qdvsecret1:" + base64(nonce[24] + secret box of the value)
//
// The secret box (XSalsa20 with a Poly1305 tag) both hides the value and proves it was made with
// this user's key: a changed or foreign text does not reveal. The number after "qdvsecret" is the
// form's version, so that a later form can be told apart from this one.
#pragma once

#include <string>
#include <string_view>

namespace qdv::secret {

// The prefix of every protected text of this form.
constexpr std::string_view kPrefix = "qdvsecret1:";

// Whether a stored text is in the protected form (of any version this code knows).
bool IsProtected(std::string_view a_sStored);

// The protected text of a value; false (and r_sText untouched) when the key cannot be read or
// made. r_pError (optional) gets a short text of what failed.
bool Protect(std::string_view a_sValue, std::string& r_sText, std::string* r_pError = nullptr);

enum class Revealed {
    // The stored text was protected and opened with this user's key.
    kProtected,
    // The stored text was a plain value (written before values were protected); it is the value.
    kPlain,
    // A protected text that does not open: another user's key, a damaged text, no key.
    kFailed,
};
// The value behind a stored text; on kFailed r_sValue is cleared.
Revealed Reveal(std::string_view a_sStored, std::string& r_sValue);

// The key file's path ("" when neither $XDG_CONFIG_HOME nor $HOME names a folder).
std::string KeyFilePath();

// Creates an empty file with mode 0600 unless it exists; false when it can not be made. Files
// that are to hold protected values start this way, so that nothing else reads them.
bool CreatePrivateFile(const std::string& a_sNativePath);

// A signed text: any bytes, then one last line "signature=" + base64 of the Ed25519 signature
// (detached) of every byte before that line; line ends after the base64 are allowed. True when
// the signature is well formed and made by the key (32 bytes, in base64); r_pBody (optional) then
// gets the bytes before the signature line. Every other outcome is false with r_pBody cleared.
bool VerifySigned(std::string_view a_sText, std::string_view a_sPublicKey, std::string* r_pBody = nullptr);

}  // namespace qdv::secret
