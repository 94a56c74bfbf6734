// Feeds arbitrary bytes to the tileset description reader as a hak's "set" text: the bytes are
// the override file "fuzz.set", which the tileset holder demands, parses (the ini form with its
// [GENERAL] Type and Version check) and reads tile by tile, and then drops. The loaded tiles are
// asked for their corners and edges in every orientation, and the text's sections and keys are
// read again through the resource's fixed-size value buffer.
//
// Input: the whole input is the file (at most 16 KiB, so that a count of many tiny sections
// stays quick).
//
// Checks: a loaded tileset has at least one tile and no more than its text has sections; every
// index inside answers a tile and the indices -1 and the count answer none; the corner and edge
// of a tile turned by an orientation are the unturned ones at (index + orientation) & 3. No
// crash, no read or write outside the value buffer or the text, no leak.
//
// The file lives in a temporary installation folder, removed at exit. Seeds are in
// fuzz/corpus/tileset. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-tileset
//   build-fuzz/fuzz/tileset_fuzz -max_total_time=180 build-fuzz/corpus-tileset fuzz/corpus/tileset
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gamegeometry/qdtileset.h"
#include "tavbase/resset.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

struct Installation : qdv::fuzz::ScratchInstall {
    Installation() { Check(install.MakeDir("override")); }
};

// The value buffer is filled for names of every length, including ones longer than it.
void ReadValues(CResSET& a_set)
{
    const char* const l_apSections[] = {"GENERAL", "TILES", "TILE0", "GRASS", ""};
    const char* const l_apKeys[] = {"Type", "Version", "Count", "Model", ""};
    for (const char* l_pSection : l_apSections) {
        for (const char* l_pKey : l_apKeys) {
            char l_buffer[CResSET::kValueBufferSize];
            a_set.GetValue(l_pSection, l_pKey, l_buffer);
            Check(std::char_traits<char>::length(l_buffer) < sizeof(l_buffer));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Installation>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 14)) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    Check(r_installation.install.WriteFile("override/fuzz.set",
                                           std::string(reinterpret_cast<const char*>(a_pData), a_nSize)));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        CQDTileSet l_set(CResRef("fuzz"), 0);
        if (l_set.m_pRes != nullptr && l_set.m_pRes->Demand() != nullptr) {
            ReadValues(*l_set.m_pRes);
            const uint32_t l_nSections = l_set.m_pRes->GetSectionCount();
            l_set.m_pRes->Release();
            if (l_set.LoadTileSet() != 0) {
                const int32_t l_nTiles = l_set.GetNumTiles();
                Check(l_nTiles >= 1 && static_cast<uint32_t>(l_nTiles) <= l_nSections);
                Check(l_set.GetTileData(-1) == nullptr && l_set.GetTileData(l_nTiles) == nullptr);
                for (int32_t i = 0; i < l_nTiles; ++i) {
                    Check(l_set.GetTileData(i) != nullptr);
                    for (int32_t l_nOrientation = 0; l_nOrientation < 4; ++l_nOrientation) {
                        for (int32_t l_nIndex = 0; l_nIndex < 4; ++l_nIndex) {
                            CTavString l_sTurned;
                            CTavString l_sPlain;
                            l_set.GetTileCorner(l_sTurned, i, l_nIndex, l_nOrientation);
                            l_set.GetTileCorner(l_sPlain, i, (l_nIndex + l_nOrientation) & 3, 0);
                            Check(l_sTurned == l_sPlain);
                            l_set.GetTileEdge(l_sTurned, i, l_nIndex, l_nOrientation);
                            l_set.GetTileEdge(l_sPlain, i, (l_nIndex + l_nOrientation) & 3, 0);
                            Check(l_sTurned == l_sPlain);
                        }
                    }
                }
            }
        } else {
            Check(l_set.LoadTileSet() == 0);
        }
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
