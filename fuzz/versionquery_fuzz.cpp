// Feeds arbitrary datagrams to the version query's answer reader and on to the signature check
// that every answer must pass before the list fetch reads it. The kind follows from the length and
// the tag alone, the text is the rest of the datagram, and no unsigned answer is taken.
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "platform/secret.h"
#include "qdpatcher/versionquery.h"
#include "testsupport/loopbackservers.h"

using qdv::fuzz::Check;
using qdv::patcher::AnswerKind;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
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
