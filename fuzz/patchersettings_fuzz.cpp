// Feeds arbitrary bytes to the updater's readers of outside input: the talk table's language field
// ("dialog.tlk"), a skin bitmap, and registry texts (a saved window position, a skin name, a file
// name of the installation folder). A language is read only from a file that holds its four
// bytes, and a leftover name always begins with "RT" and holds no dot.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzzsupport.h"
#include "platform/path.h"
#include "qdpatcher/launchoptions.h"
#include "qdpatcher/updater.h"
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
    WriteFile(a_sFolder + "/tlk", qdv::test::TlkWriter(131).Build());
    WriteFile(a_sFolder + "/short", std::string("TLK V3.0\x02\x00", 10));
    WriteFile(a_sFolder + "/position", std::string("\x07"
                                                   "100,-50"
                                                   "\x06"
                                                   "RTab12"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    qdv::fuzz::KeptInstall& l_install = qdv::fuzz::Kept<qdv::fuzz::KeptInstall>();
    const std::string l_bytes(reinterpret_cast<const char*>(a_pData), a_nSize);

    WriteFile(l_install.Path("dialog.tlk"), l_bytes);
    static qdv::patcher::LaunchOptions* s_pOptions = new qdv::patcher::LaunchOptions();
    static qdv::patcher::Updater* s_pUpdater = new qdv::patcher::Updater(*s_pOptions);
    uint32_t l_nLanguage = 0xFFFFFFFF;
    const bool l_bRead = s_pUpdater->ReadTalkTableLanguage(l_install.Root(), l_nLanguage);
    Check(l_bRead == (a_nSize >= 12));
    if (l_bRead) {
        Check(l_nLanguage == qdv::fuzz::Le32(a_pData + 8));
    }

    WriteFile(l_install.Path("skin.bmp"), l_bytes);
    const QImage l_skin = qdv::patcher::LoadSkinImage(l_install.Path("skin.bmp"));
    Check(l_skin.isNull() || l_skin.format() == QImage::Format_RGB32);

    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    int l_nX = 0;
    int l_nY = 0;
    qdv::patcher::ParseWindowPosition(l_reader.Counted(), l_nX, l_nY);
    const std::string l_sName = l_reader.Counted();
    if (qdv::patcher::IsPatchLeftoverName(l_sName)) {
        Check(l_sName.rfind("RT", 0) == 0 && l_sName.find('.') == std::string::npos);
    }
    if (qdv::path::IsPlainFileName(l_sName)) {
        Check(l_sName.find('/') == std::string::npos);
    }
    return 0;
}
