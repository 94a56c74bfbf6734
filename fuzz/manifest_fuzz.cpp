// Arbitrary manifest and resource-list texts: every manifest line through the installer's
// destination rules against the other lines, and the text through the builder's list reader.
// A line is installed only as a plain file name into one of the kinds' folders, and the list
// reader keeps only lines of its nine kinds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/path.h"
#include "qdpack/manifest.h"

namespace {

void Check(bool a_bHolds, int a_nLine = __builtin_LINE())
{
    if (!a_bHolds) {
        std::fprintf(stderr, "check on line %d failed\n", a_nLine);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static const std::set<std::string> kFolders = {"modules", "hak", "erf", "movies", "music", "localvault", "tlk"};
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    const std::vector<std::string> l_lines = qdv::pack::SplitManifest(l_sText);
    for (const std::string& l_sLine : l_lines) {
        Check(l_sLine.find('\n') == std::string::npos);
        const std::string l_sFolder = qdv::pack::ResolveDestination(l_sLine, l_lines);
        if (!l_sFolder.empty()) {
            Check(kFolders.count(l_sFolder) == 1);
            Check(qdv::path::IsPlainFileName(l_sLine));
        }
    }
    bool l_bSkipped = false;
    const std::vector<std::string> l_kept = qdv::pack::ResourceListLines(l_sText, l_bSkipped);
    Check(l_kept.size() <= l_lines.size());
    Check(l_bSkipped == (l_kept.size() < l_lines.size()));
    for (const std::string& l_sLine : l_kept) {
        Check(qdv::pack::IsResourceListKind(l_sLine));
    }
    return 0;
}
