// Feeds arbitrary bytes to the game master's palette reader as one palette file, which comes with
// the module and its haks. No crash, no read outside the file, no recursion past the depth limit,
// and a refused palette leaves its branch empty.
//
// Input layout:
//   byte 0   the slot (low nibble, modulo the slot count) and the installed expansions (bits 4, 5)
//   rest     the palette's bytes
//
// Seeds are in fuzz/corpus/dmpalette (the demo module's palettes):
//   mkdir -p build-fuzz/corpus-dmpalette
//   build-fuzz/fuzz/dmpalette_fuzz -max_total_time=180 build-fuzz/corpus-dmpalette fuzz/corpus/dmpalette
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "clientgui/qddmpaletteset.h"
#include "gamerules/gametalktable.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

// The deepest level below the node (the node itself is level 1).
int32_t Depth(const CPaletteNode& a_node)
{
    int32_t l_nDeepest = 0;
    for (uint32_t i = 0; i < a_node.m_nChildren; ++i) {
        Check(a_node.m_pChildren != nullptr);
        if (a_node.m_pChildren[i] != nullptr) {
            const int32_t l_nDepth = Depth(*a_node.m_pChildren[i]);
            l_nDeepest = l_nDepth > l_nDeepest ? l_nDepth : l_nDeepest;
        }
    }
    Check(a_node.m_bLeaf == 0 || a_node.m_nChildren == 0);
    return l_nDeepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    static CTavBase* s_pBase = [] {
        auto* l_pBase = new CTavBase();
        g_pTavBase = l_pBase;
        GameTalkTable = new CTlkTable();
        return l_pBase;
    }();
    s_pBase->m_nContentFlags = (a_pData[0] >> 4) & 0x3;
    const int l_nSlot = (a_pData[0] & 0x0F) % CQDDMPaletteSet::kSlotCount;
    CResGFF l_gff;
    if (l_gff.LoadFromMemory(a_pData + 1, static_cast<uint32_t>(a_nSize - 1)) == 0) {
        return 0;
    }
    CQDDMPaletteSet l_set;
    const bool l_bRead = l_set.ReadPalette(l_nSlot, l_gff);
    const CPaletteNode& r_root = l_set.m_aRoots[l_nSlot];
    if (!l_bRead) {
        Check(r_root.m_nChildren == 0 && r_root.m_pChildren == nullptr);
        return 0;
    }
    Check(Depth(r_root) <= CQDDMPaletteSet::kMaxDepth + 1);
    return 0;
}
