// Feeds arbitrary bytes to the launcher's talk-table reader as "dialog.tlk" and fetches the first
// entries and references near the claimed count: a text is never longer than the file, and a
// file without the signature gives no text and the language -1.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzzsupport.h"
#include "qdvlauncher/tlktable.h"
#include "testsupport/tlkwriter.h"

namespace {

using qdv::fuzz::Check;

void WriteFile(const std::string& a_sPath, const std::string& a_bytes)
{
    std::ofstream l_out(a_sPath, std::ios::binary | std::ios::trunc);
    l_out.write(a_bytes.data(), static_cast<std::streamsize>(a_bytes.size()));
    Check(static_cast<bool>(l_out));
}

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::TlkWriter l_v3(5);
    l_v3.AddText("Play");
    l_v3.AddText("");
    l_v3.AddText("The file %s is missing.");
    WriteFile(a_sFolder + "/v3", l_v3.Build());
    qdv::test::TlkWriter l_v2(128, "V2.0");
    l_v2.AddText("\xb0\xa1");
    WriteFile(a_sFolder + "/v2", l_v2.Build());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    qdv::fuzz::KeptInstall& l_install = qdv::fuzz::Kept<qdv::fuzz::KeptInstall>();
    const std::string l_sPath = l_install.Path("dialog.tlk");
    WriteFile(l_sPath, std::string(reinterpret_cast<const char*>(a_pData), a_nSize));

    qdv::launcher::CTlkTable l_table;
    const bool l_bOpened = l_table.Open(l_sPath);
    Check(l_bOpened == l_table.IsLoaded());
    if (!l_bOpened) {
        Check(l_table.GetLanguage() == -1 && l_table.GetString(0).empty());
        return 0;
    }
    const int64_t l_nCount = static_cast<int32_t>(a_nSize >= 16 ? qdv::fuzz::Le32(a_pData + 12) : 0);
    for (int64_t l_nRef : {int64_t(0), int64_t(1), int64_t(2), int64_t(3), l_nCount - 1, l_nCount, int64_t(-1),
                           int64_t(0x7FFFFFFF)}) {
        const int32_t l_nClamped = static_cast<int32_t>(std::clamp<int64_t>(l_nRef, INT32_MIN, INT32_MAX));
        Check(l_table.GetString(l_nClamped).size() <= a_nSize);
    }
    return 0;
}
