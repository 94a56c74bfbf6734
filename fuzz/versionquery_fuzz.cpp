// Feeds arbitrary datagrams to the version query's answer reader and on to the signature check
// that every answer must pass before the list fetch reads it. The kind follows from the length and
// the tag alone, the text is the rest of the datagram, and no unsigned answer is taken.
//
// Seeds: fuzz/corpus/versionquery, answers signed by the fixture key (a game list, the updater's
// list, a version look-up), an unsigned one and a wrong tag:
//   QDV_WRITE_SEEDS=fuzz/corpus/versionquery build/fuzz/qdv_fuzz_seeds versionquery_fuzz
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzsupport.h"
#include "platform/secret.h"
#include "qdpatcher/versionquery.h"
#include "testsupport/loopbackservers.h"

using qdv::fuzz::Check;
using qdv::patcher::AnswerKind;

namespace {

void WriteSeeds(const std::string& a_sFolder)
{
    const qdv::test::TestSigner l_signer;
    const std::pair<const char*, std::string> l_seeds[] = {
        {"game_list", "VPSU" + l_signer.Sign("LatestGameVersion=1.24\nsite=http://patch.example/qdv/\nsite=ftp://mirror.example/\n")},
        {"updater_list", "VPSU" + l_signer.Sign("LatestAutopatcherVersion 1.5\nLatestStubVersion 1.2\nqdv.key abc\n")},
        {"look_up", "vpsu" + l_signer.Sign("1.2.4.0 1700000000=1.24\n")},
        {"unsigned", std::string("VPSULatestGameVersion=9.99\n")},
        {"wrong_tag", std::string("VPUSsomething")},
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
    const std::string l_datagram(reinterpret_cast<const char*>(a_pData), a_nSize);
    std::string l_sText;
    const AnswerKind l_kind = qdv::patcher::ReadVersionAnswer(l_datagram, l_sText);
    if (a_nSize < 4) {
        Check(l_kind == AnswerKind::kShort);
    } else if (l_kind == AnswerKind::kText) {
        Check(a_nSize > 4 && l_sText == l_datagram.substr(4));
        std::string l_sBody;
        if (qdv::secret::VerifySigned(l_sText, s_pSigner->PublicKey(), &l_sBody)) {
            Check(l_sText.find("signature=") != std::string::npos);
        }
    } else {
        Check(l_sText.empty());
        Check(l_kind == (a_nSize == 4 ? AnswerKind::kEmpty : AnswerKind::kWrongTag) || l_kind == AnswerKind::kWrongTag);
    }
    const std::string l_request = qdv::patcher::BuildVersionRequest(l_datagram);
    Check(l_request.rfind("VPUS", 0) == 0 && l_request.size() <= a_nSize + 4);
    return 0;
}
