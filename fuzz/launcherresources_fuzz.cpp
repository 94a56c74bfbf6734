// Feeds arbitrary KEY and BIF bytes to the launcher's picture reader: the input is a 16-bit
// length, that many key-file bytes, and the rest as the archive "data/a.bif" beside the key file.
// Two key files are searched in turn (the input's and a copy), the lookup ending where the first
// lists the name; a found resource never holds more bytes than the archive.
#include <cstdint>
#include <fstream>
#include <string>

#include <QByteArray>

#include "fuzzsupport.h"
#include "qdvlauncher/resources.h"
#include "testsupport/keybifwriter.h"

namespace {

using qdv::fuzz::Check;

void WriteFile(const std::string& a_sPath, const std::string& a_bytes)
{
    std::ofstream l_out(a_sPath, std::ios::binary | std::ios::trunc);
    l_out.write(a_bytes.data(), static_cast<std::streamsize>(a_bytes.size()));
    Check(static_cast<bool>(l_out));
}

std::string Input(const std::string& a_sKey, const std::string& a_sBif)
{
    std::string l_sInput;
    l_sInput += static_cast<char>(a_sKey.size() & 0xFF);
    l_sInput += static_cast<char>(a_sKey.size() >> 8);
    return l_sInput + a_sKey + a_sBif;
}

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::BifWriter l_bif;
    l_bif.Add(1, "BM picture");
    l_bif.Add(1, "BM pressed");
    const std::string l_sBif = l_bif.Build();
    qdv::test::KeyWriter l_key;
    const uint32_t l_nArchive = l_key.AddBif("data\\a.bif", static_cast<uint32_t>(l_sBif.size()));
    l_key.AddKey("qdl_bg", 1, l_nArchive, 0);
    l_key.AddKey("qdlbut1c", 1, l_nArchive, 1);
    l_key.AddKey("qdlbut1h", 4, l_nArchive, 1);
    WriteFile(a_sFolder + "/pictures", Input(l_key.Build(), l_sBif));
    qdv::test::KeyWriter l_outside;
    l_outside.AddBif("../a.bif", static_cast<uint32_t>(l_sBif.size()));
    l_outside.AddKey("qdl_bg", 1, 0, 0);
    WriteFile(a_sFolder + "/outside", Input(l_outside.Build(), l_sBif));
}

struct Folder {
    qdv::fuzz::KeptInstall install;
    Folder() { Check(install.MakeDir("data")); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    Folder& l_folder = qdv::fuzz::Kept<Folder>();
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    const std::string l_sKey = l_reader.Take(l_reader.Le16());
    const std::string l_sBif = l_reader.Take(a_nSize);
    WriteFile(l_folder.install.Path("chitin.key"), l_sKey);
    WriteFile(l_folder.install.Path("patch.key"), l_sKey);
    WriteFile(l_folder.install.Path("data/a.bif"), l_sBif);
    WriteFile(l_folder.install.Path("a.bif"), l_sBif);

    qdv::launcher::CResources l_resources;
    l_resources.AddKeyFile(l_folder.install.Path("chitin.key"));
    l_resources.AddKeyFile(l_folder.install.Path("patch.key"));
    QByteArray l_stream;
    for (const char* l_pName : {"qdl_bg", "qdlbut1c", "qdlbut1h"}) {
        for (uint16_t l_nType : {uint16_t(1), uint16_t(4)}) {
            if (l_resources.GetResource(l_pName, l_nType, &l_stream)) {
                Check(static_cast<size_t>(l_stream.size()) <= l_sBif.size());
            } else {
                Check(l_stream.isEmpty());
            }
        }
    }
    return 0;
}
