// Unpacks arbitrary archive bytes, and archives built from the input with any member names and
// links, into a temporary folder, with and without dropping the stored folder names. Nothing lands
// outside the folder, nothing inside it is a link, and with names dropped nothing is a folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/zip.h"
#include "testsupport/patchfixtures.h"

namespace {

using qdv::fuzz::Check;
namespace fs = std::filesystem;

// Sorted because directory iteration has no fixed order and callers compare whole lists. A folder
// that can't be opened gives an empty list rather than an exception.
std::vector<std::string> Names(const std::string& a_sFolder)
{
    std::vector<std::string> l_names;
    std::error_code l_error;
    for (const auto& l_entry : fs::directory_iterator(a_sFolder, l_error)) {
        l_names.push_back(l_entry.path().filename().string());
    }
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static qdv::fuzz::KeptInstall* s_pRoot = new qdv::fuzz::KeptInstall();
    static const std::string s_sTarget = s_pRoot->Path("deep/target");
    static const std::string s_sArchive = s_pRoot->Path("deep/a.zip");
    static std::vector<std::string> s_rootNames;
    // Runs for the first input only. The listing is taken once "deep" and "outside.txt" exist, so
    // it is the baseline each later run must match.
    if (s_rootNames.empty()) {
        s_pRoot->MakeDir("deep/target");
        s_pRoot->WriteFile("outside.txt", "outside");
        s_rootNames = Names(s_pRoot->Root());
    }
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    // Bit 0 builds an archive from the input, bit 1 adds "-j"; a mode of 3 does both.
    const uint8_t l_nMode = l_reader.Byte();
    bool l_bWritten = false;
    if ((l_nMode & 1) != 0) {
        std::vector<qdv::test::ZipMember> l_members;
        const int l_nCount = l_reader.Byte() % 5;
        for (int l_n = 0; l_n < l_nCount; ++l_n) {
            qdv::test::ZipMember l_member;
            const uint8_t l_nKind = l_reader.Byte();
            l_member.sName = l_reader.Counted(48);
            l_member.bytes = l_reader.Counted(64);
            l_member.bDeflate = (l_nKind & 1) != 0;
            l_member.bLink = (l_nKind & 2) != 0;
            // A nameless member is dropped, but its bytes have already been consumed, so later
            // members read from the same offsets either way.
            if (!l_member.sName.empty()) {
                l_members.push_back(l_member);
            }
        }
        // An archive of no member is no file at all for libzip.
        l_bWritten = qdv::test::WriteZip(s_sArchive, l_members) && fs::exists(s_sArchive);
    }
    if (!l_bWritten) {
        // Also the fallback when no archive was built, so that "a.zip" is there for the listing
        // check below.
        s_pRoot->WriteFile("deep/a.zip", l_reader.Take(a_nSize));
    }
    const bool l_bJunk = (l_nMode & 2) != 0;
    std::vector<std::string> l_arguments{"unzip.exe", "-o"};
    if (l_bJunk) {
        l_arguments.push_back("-j");
    }
    l_arguments.insert(l_arguments.end(), {s_sArchive, "-d", s_sTarget});
    int l_nReported = 0;
    qdv::zip::Hooks l_hooks;
    l_hooks.onInflated = [&l_nReported](const std::string& a_sPath) {
        // The compared prefix includes the slash, so a sibling such as "deep/targetx" does not
        // pass as the target.
        Check(a_sPath.compare(0, s_sTarget.size() + 1, s_sTarget + "/") == 0);
        ++l_nReported;
    };
    // The result is ignored: a damaged archive may fail, yet the checks below must hold
    // regardless.
    qdv::zip::Unzip(l_arguments, l_hooks);

    Check(Names(s_pRoot->Root()) == s_rootNames);
    Check(Names(s_pRoot->Path("deep")) == (std::vector<std::string>{"a.zip", "target"}));
    // An overwritten file would leave the name listings unchanged, so its content is compared too.
    Check(s_pRoot->ReadFile("outside.txt") == "outside");
    std::error_code l_error;
    for (fs::recursive_directory_iterator l_it(s_sTarget, l_error), l_end; !l_error && l_it != l_end;
         l_it.increment(l_error)) {
        // Tested first because is_regular_file follows links and would accept a link to a file.
        Check(!l_it->is_symlink());
        Check(!l_bJunk || l_it->is_regular_file());
    }
    // Empties the target so that nothing unpacked here is blamed on the next input.
    fs::remove_all(s_sTarget, l_error);
    fs::create_directories(s_sTarget, l_error);
    return 0;
}
