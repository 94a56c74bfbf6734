// Feeds arbitrary texts to the updater's readers of the patch server's texts: the signature check,
// the key readers, the optional-content reader and the expected-digest reader. A text passes the
// check only when signed by the key, values come trimmed and within one line, and the
// optional-content arrays stay parallel; the list's version and the installed one compare as an
// order.
//
// Seeds: fuzz/corpus/patchlists, the server's texts signed by the fixture key (the game's list,
// the updater's list, optional content, a digest) and one unsigned:
//   QDV_WRITE_SEEDS=fuzz/corpus/patchlists build/fuzz/qdv_fuzz_seeds patchlists_fuzz
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/secret.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/patchlists.h"
#include "testsupport/loopbackservers.h"

namespace {

using qdv::fuzz::Check;

bool Trimmed(const std::string& a_sValue)
{
    static const std::string kBlanks = " \t\r\n";
    return a_sValue.empty() ||
           (kBlanks.find(a_sValue.front()) == std::string::npos && kBlanks.find(a_sValue.back()) == std::string::npos);
}

void WriteSeeds(const std::string& a_sFolder)
{
    const qdv::test::TestSigner l_signer;
    // The first byte is also read as the length of a key name.
    const std::pair<const char*, std::string> l_seeds[] = {
        {"game_list", l_signer.Sign("\x11LatestGameVersion\nLatestGameVersion=1.24\nsite=http://patch.example/\n")},
        {"updater_list", l_signer.Sign("\x08qdv.key \nLatestAutopatcherVersion 1.5\nqdv.key 00ff00ff\n")},
        {"optional", l_signer.Sign("\x04item\n[Content]\nitem0=Music pack\nfile0=music.zip\nsize0=1200\n")},
        {"digest", l_signer.Sign("\x00" "0123456789abcdef0123456789abcdef\n")},
        {"unsigned", std::string("\x04siteLatestGameVersion=9.99\nsignature=00\n")},
    };
    for (const auto& [l_pName, l_sBytes] : l_seeds) {
        std::FILE* l_pFile = std::fopen((a_sFolder + "/" + l_pName).c_str(), "wb");
        Check(l_pFile != nullptr && std::fwrite(l_sBytes.data(), 1, l_sBytes.size(), l_pFile) == l_sBytes.size());
        std::fclose(l_pFile);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    static const qdv::test::TestSigner* s_pSigner = new qdv::test::TestSigner();
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    const std::string l_sKey = l_reader.Counted();
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);

    // Signature: the raw input never passes unless it is a signed text; the same text signed passes
    // and gives itself back; a signed text with any byte changed fails.
    std::string l_sBody;
    if (qdv::secret::VerifySigned(l_sText, s_pSigner->PublicKey(), &l_sBody)) {
        Check(l_sText.find("signature=") != std::string::npos && l_sBody.size() < l_sText.size());
    } else {
        Check(l_sBody.empty());
    }
    if (a_nSize <= 4096) {
        // The server's texts end with a line end, so that the signature line stands alone.
        const std::string l_sLines = l_sText.empty() || l_sText.back() == '\n' ? l_sText : l_sText + "\n";
        const std::string l_sSigned = s_pSigner->Sign(l_sLines);
        Check(qdv::secret::VerifySigned(l_sSigned, s_pSigner->PublicKey(), &l_sBody) && l_sBody == l_sLines);
        if (a_nSize > 0) {
            std::string l_sChanged = l_sSigned;
            l_sChanged[a_pData[0] % a_nSize] ^= 0x01;
            Check(!qdv::secret::VerifySigned(l_sChanged, s_pSigner->PublicKey()));
        }
    }

    std::string l_sValue;
    qdv::patcher::GetKeyValue(l_sText, l_sKey, l_sValue);
    Check(Trimmed(l_sValue) && l_sValue.find('\n') == std::string::npos);
    std::vector<std::string> l_values;
    qdv::patcher::GetKeyValues(l_sText, l_sKey, l_values);
    for (const std::string& l_sOne : l_values) {
        Check(Trimmed(l_sOne) && l_sOne.find('\n') == std::string::npos);
    }
    qdv::patcher::GetTaggedValue(l_sText, l_sKey, "[MD5]", l_sValue);
    Check(Trimmed(l_sValue));

    qdv::patcher::OptionalPackages l_packages;
    qdv::patcher::ParseOptionalContentList(l_sText, "[Key Files]", "file", l_packages);
    const size_t l_nCount = l_packages.names.size();
    Check(l_packages.digests.size() == l_nCount && l_packages.packageNames.size() == l_nCount &&
          l_packages.addresses.size() == l_nCount && l_packages.sizes.size() == l_nCount &&
          l_packages.times.size() == l_nCount);
    for (size_t l_n = 0; l_n < l_nCount; ++l_n) {
        Check(!l_packages.digests[l_n].empty() && !l_packages.times[l_n].empty());
    }

    uint8_t l_aDigest[16];
    const bool l_bDigest = qdv::patcher::ReadExpectedDigest(l_sText, l_aDigest);
    bool l_bHex = a_nSize >= 32;
    for (size_t l_n = 0; l_bHex && l_n < 32; ++l_n) {
        l_bHex = std::isxdigit(static_cast<unsigned char>(l_sText[l_n])) != 0;
    }
    Check(l_bDigest == l_bHex);

    if (qdv::patcher::IsVersionText(l_sKey)) {
        const std::string l_sName = qdv::patcher::PatchArchiveName("pc", "english", l_sKey, l_sKey);
        Check(l_sName.find('/') == std::string::npos && l_sName.find("..") == std::string::npos);
    }

    // The installed version against the list's: an order (each text equal to itself, the two
    // answers of a pair opposite), whatever the server writes.
    std::string l_sNewest;
    qdv::patcher::GetKeyValue(l_sText, "latestgameversion", l_sNewest);
    for (const std::string& l_sOther : {l_sKey, l_sValue, std::string("1.24"), std::string("1.24.0")}) {
        const int l_nOrder = qdv::patcher::CompareVersions(l_sNewest, l_sOther);
        Check(l_nOrder >= -1 && l_nOrder <= 1 && qdv::patcher::CompareVersions(l_sOther, l_sNewest) == -l_nOrder);
        Check(qdv::patcher::CompareVersions(l_sOther, l_sOther) == 0);
    }
    return 0;
}
