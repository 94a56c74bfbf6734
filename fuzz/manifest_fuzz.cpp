// Arbitrary manifest and resource-list texts: every manifest line through the installer's
// destination rules against the other lines, and the text through the builder's list reader.
// A line is installed only as a plain file name into one of the kinds' folders, and the list
// reader keeps only lines of its nine kinds. The installer then reads the same text as its
// package's manifest file (what it reads is what the text splits into) and as the user's registry
// file, from which it takes its language (a known offset of its text blocks) and the installation's
// location (a text of at most the registry's length).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/path.h"
#include "qdpack/installer.h"
#include "qdpack/manifest.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"
#include "testsupport/scopedconfighome.h"

namespace {

void Check(bool a_bHolds, int a_nLine = __builtin_LINE())
{
    if (!a_bHolds) {
        std::fprintf(stderr, "check on line %d failed\n", a_nLine);
        std::abort();
    }
}

struct Scratch {
    qdv::fuzz::KeptInstall install;
    qdv::test::ScopedConfigHome config{install.Path("config")};
};

// The text as the installer's manifest file and as the registry it reads its language and the
// installation's folder from.
void ReadAsInstallerFiles(const std::string& a_sText)
{
    Scratch& l_scratch = qdv::fuzz::Kept<Scratch>();
    Check(l_scratch.install.WriteFile(qdv::pack::kManifestName, a_sText));
    Check(l_scratch.install.WriteFile("config/qdv/registry.ini", a_sText));
    std::vector<std::string> l_names;
    Check(qdv::pack::ReadManifestFile(l_scratch.install.Root(), l_names, [](std::chrono::milliseconds) {}));
    Check(l_names == qdv::pack::SplitManifest(a_sText));
    uint32_t l_nLanguage = 0;
    if (qdv::patcher::ReadRegistryDword(qdv::patcher::kInstallKey, "Language", l_nLanguage)) {
        const int l_nOffset = qdv::pack::InstallerLanguageOffset(l_nLanguage);
        Check(l_nOffset >= 0 && l_nOffset <= 1400 && l_nOffset % 200 == 0);
    }
    std::string l_sFolder;
    if (qdv::patcher::ReadRegistryString(qdv::patcher::kInstallKey, "Location", l_sFolder)) {
        Check(l_sFolder.size() <= qdv::patcher::kMaxRegistryText);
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
    ReadAsInstallerFiles(l_sText);
    return 0;
}
