/*
 * Reads and writes single values of ini files, translating the file name to a native path first.
 * The protected pair builds on the same storage: WriteProtectedValue transforms the text before
 * storing it, and ReadProtectedEntry reads through ReadIniEntry and reverses that. Methods return
 * 1 for success and 0 for failure, and a failed read leaves the caller's value unchanged.
 */
#include "tavbase/tavini.h"

#include <sys/stat.h>

#include <string>

#include "platform/ini.h"
#include "platform/path.h"
#include "platform/secret.h"

namespace {

// Values are read into a 256-byte buffer with its terminator, so at most 255 characters survive.
constexpr size_t kMaxValueLength = 255;

}  // namespace

CTavIni::CTavIni() : m_pInternal(new CTavIniInternal()) {}

CTavIni::~CTavIni()
{
    delete m_pInternal;
}

int CTavIni::ReadIniEntry(CTavString& r_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                          const CTavString& a_sKey)
{
    std::string l_sValue;
    if (!qdv::ini::ReadValue(qdv::path::ToNative(a_sFile.CStr()), a_sSection.CStr(), a_sKey.CStr(), l_sValue)) {
        return 0;
    }
    // A stored value of 300 characters comes back as its first 255.
    if (l_sValue.size() > kMaxValueLength) {
        l_sValue.resize(kMaxValueLength);
    }
    // A zero byte inside the value ends the text, as it would in the C buffer.
    if (l_sValue.empty() || l_sValue[0] == '\0') {
        return 0;
    }
    r_sValue = CTavString(l_sValue.c_str());
    return 1;
}

int CTavIni::WriteValue(const CTavString& a_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                        const CTavString& a_sKey)
{
    const std::string l_sNative = qdv::path::ToNative(a_sFile.CStr());
    if (l_sNative.empty()) {
        return 0;
    }
    return qdv::ini::WriteValue(l_sNative, a_sSection.CStr(), a_sKey.CStr(), a_sValue.CStr()) ? 1 : 0;
}

// ---- protected values (passwords) ----

int CTavIni::ReadProtectedEntry(CTavString& r_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                                const CTavString& a_sKey, int* r_pWasPlain)
{
    CTavString l_sStored;
    if (ReadIniEntry(l_sStored, a_sFile, a_sSection, a_sKey) == 0) {
        return 0;
    }
    std::string l_sValue;
    const qdv::secret::Revealed l_kind = qdv::secret::Reveal(l_sStored.CStr(), l_sValue);
    if (l_kind == qdv::secret::Revealed::kFailed) {
        return 0;
    }
    // The flag is optional and is written only on success; 1 means the stored text was plain, not
    // protected.
    if (r_pWasPlain != nullptr) {
        *r_pWasPlain = l_kind == qdv::secret::Revealed::kPlain ? 1 : 0;
    }
    r_sValue = CTavString(l_sValue.c_str());
    return 1;
}

int CTavIni::WriteProtectedValue(const CTavString& a_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                                 const CTavString& a_sKey)
{
    const std::string l_sNative = qdv::path::ToNative(a_sFile.CStr());
    if (l_sNative.empty() || !qdv::secret::CreatePrivateFile(l_sNative)) {
        return 0;
    }
    std::string l_sText;
    // An empty value skips protection and is stored as empty text, which ReadProtectedEntry later
    // reports as 0.
    if (!a_sValue.IsEmpty() && !qdv::secret::Protect(a_sValue.CStr(), l_sText)) {
        return 0;
    }
    // The limit applies to the protected text, not to the value given. ReadIniEntry would cut
    // anything longer, and the rest would be lost, so it is refused before the file's value
    // changes.
    if (l_sText.size() > kMaxValueLength) {
        return 0;
    }
    if (!qdv::ini::WriteValue(l_sNative, a_sSection.CStr(), a_sKey.CStr(), l_sText)) {
        return 0;
    }
    // A file that holds passwords is its owner's only, whoever made it first.
    (void)::chmod(l_sNative.c_str(), 0600);
    return 1;
}

// ---- end protected values ----
