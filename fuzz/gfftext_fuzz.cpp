// Feeds arbitrary text to the demo builder's GFF text reader (with "+" lines that take the same
// text again, so includes nest to their limit) and to the tile-grid reader: no crash, and every
// text the reader takes is written as a GFF that reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qddemobuild/demobuild.h"
#include "qddemobuild/gfftext.h"
#include "tavbase/resgff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    const qdv::demobuild::GffIncludeReader l_include = [&l_sText](const std::string& a_sName, std::string& r_sText,
                                                                  std::string& r_sShown) {
        if (a_sName != "self.part") {
            return false;
        }
        r_sText = l_sText;
        r_sShown = a_sName;
        return true;
    };
    qdv::demobuild::GffTextNode l_root;
    std::string l_sError;
    if (qdv::demobuild::ParseGffText(l_sText, "fuzz.utc", l_include, l_root, l_sError)) {
        CResGFF l_gff;
        std::vector<uint8_t> l_bytes;
        if (qdv::demobuild::WriteGffTree(l_root, "UTC ", l_gff, l_sError) && l_gff.SaveToBuffer(l_bytes)) {
            CResGFF l_read;
            if (!l_read.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size()))) {
                std::abort();
            }
        }
    } else if (l_sError.rfind("fuzz.utc:", 0) != 0 && l_sError.rfind("self.part:", 0) != 0) {
        std::abort();
    }
    std::string l_wok;
    qdv::demobuild::TileGridWalkMesh(l_sText, "fuzz.tile", l_wok, l_sError);
    return 0;
}
