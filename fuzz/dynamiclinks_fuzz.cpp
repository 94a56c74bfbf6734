// Feeds arbitrary texts to the reader of the dialog's link configuration ("updaterconfig.txt",
// which the patch server replaces). Every link it gives is complete, opens only a web address,
// and has its colours within 0..255.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qdpatcher/dynamiclinks.h"
#include "qdpatcher/optionalcontent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    using qdv::fuzz::Check;
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    std::vector<qdv::patcher::DynamicLink> l_links;
    int l_nSkipped = 0;
    qdv::patcher::ParseDynamicLinks(l_sText, l_links, &l_nSkipped);
    Check(l_nSkipped >= 0 && l_links.size() + static_cast<size_t>(l_nSkipped) <= a_nSize);
    for (const qdv::patcher::DynamicLink& l_link : l_links) {
        Check(!l_link.sText.isEmpty() && qdv::patcher::IsWebAddress(l_link.sAddress));
        Check(l_link.colour.isValid() && l_link.background.isValid());
    }
    // The colour reader alone, on the raw text.
    Check(qdv::patcher::ParseLinkColour(l_sText, "255,255,255").isValid());
    return 0;
}
