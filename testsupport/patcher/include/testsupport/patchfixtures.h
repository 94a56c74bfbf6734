// Fixtures of the updater's applying tests: packages in the server's compressed format, ZIP
// archives with chosen members (stored or deflated, links, any name), and patch files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qdv::test {

// Compresses bytes into the package format that qdv::inet::ExpandBytes reads.
std::string LzCompress(std::string_view a_bytes);

struct ZipMember {
    std::string sName;
    std::string bytes;
    bool bDeflate = true;
    bool bLink = false;  // stored as a symbolic link whose target is the bytes
};
// Writes an archive of the members in order; false when libzip refuses.
bool WriteZip(const std::string& a_sPath, const std::vector<ZipMember>& a_members);

}  // namespace qdv::test
