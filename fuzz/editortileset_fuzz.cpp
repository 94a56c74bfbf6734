// Feeds arbitrary bytes to the module editor's tileset reader: the bytes are the work-folder file
// "fuzz.set", read by TTileSet::Load; a loaded tileset is then asked for candidates, variants,
// pattern checks and rule lookups with patterns and slots taken from the input.
//
// Input: the whole input is the file (at most 16 KiB).
//
// Checks: every candidate is a tile of the list, outside any group, and matches the wanted pattern
// in its rotation; a pattern with candidates is one HasPattern knows (but in a legacy tileset,
// which keeps no pattern list); NextVariant of a candidate answers a candidate; rule lookups of
// any slot answer -1 outside the table. No crash, no read outside the value buffer or the lists,
// no leak. Message boxes are answered silently.
//
// Seeds: fuzz/corpus/editortileset (the demo tileset in the current layout and a legacy one):
//   build-fuzz/fuzz/editortileset_fuzz -max_total_time=180 /tmp/editortileset fuzz/corpus/editortileset
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzzsupport.h"
#include "platform/prompter.h"
#include "qdtoolset/tileset.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;

class SilentPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        return a_default;
    }
};

struct Installation : qdv::fuzz::ScratchInstall {
    SilentPrompter prompter;
    Installation()
    {
        Check(install.MakeDir("override"));
        qdv::forms::CPrompter::Install(&prompter);
    }
};

TTilePattern PatternFrom(const uint8_t* a_pData, size_t a_nSize, size_t a_nOffset)
{
    int16_t l_values[12] = {};
    for (int i = 0; i < 12; ++i) {
        const size_t l_nAt = a_nOffset + static_cast<size_t>(i);
        // Small values, so that real indices and heights come up often.
        l_values[i] = l_nAt < a_nSize ? static_cast<int16_t>(static_cast<int8_t>(a_pData[l_nAt]) % 4) : 0;
    }
    TTilePattern l_pattern;
    int16_t l_ring[8];
    int16_t l_heights[4];
    std::copy(l_values, l_values + 8, l_ring);
    std::copy(l_values + 8, l_values + 12, l_heights);
    l_pattern.SetRingAndHeights(l_ring, l_heights);
    return l_pattern;
}

void Probe(TTileSet& r_tileSet, const uint8_t* a_pData, size_t a_nSize)
{
    for (size_t l_nOffset = 0; l_nOffset < std::min<size_t>(a_nSize, 96); l_nOffset += 12) {
        const TTilePattern l_wanted = PatternFrom(a_pData, a_nSize, l_nOffset);
        r_tileSet.FindCandidates(l_wanted);
        Check(r_tileSet.CandidateTiles.size() == r_tileSet.CandidateRotations.size());
        for (size_t i = 0; i < r_tileSet.CandidateTiles.size(); ++i) {
            const TTileSetTile* l_pTile = r_tileSet.CandidateTiles[i];
            Check(l_pTile->Group == nullptr);
            Check(l_pTile->ID >= 0 && static_cast<size_t>(l_pTile->ID) < r_tileSet.Tiles.size());
            Check(r_tileSet.Tiles[static_cast<size_t>(l_pTile->ID)].get() == l_pTile);
        }
        if (!r_tileSet.CandidateTiles.empty()) {
            Check(r_tileSet.CurrentPattern.MatchesTile(r_tileSet.CandidateTiles[0]->Offered,
                                                       r_tileSet.CandidateRotations[0]));
            // A legacy tileset keeps no pattern list and answers every pattern false.
            Check(r_tileSet.Patterns.empty() || r_tileSet.HasPattern(r_tileSet.CurrentPattern));
            int32_t l_nRotation = r_tileSet.CandidateRotations[0];
            const CTavString l_sModel = r_tileSet.CandidateTiles[0]->GetModel();
            const TTilePattern l_current = r_tileSet.CurrentPattern;
            const TTileSetTile* l_pNext = r_tileSet.NextVariant(l_current, l_nRotation, l_sModel);
            Check(l_pNext == nullptr ||
                  std::find(r_tileSet.CandidateTiles.begin(), r_tileSet.CandidateTiles.end(), l_pNext) !=
                      r_tileSet.CandidateTiles.end());
            int32_t l_nRandom = 0;
            Check(r_tileSet.RandomCandidate(l_nRandom) != nullptr && l_nRandom >= 0 && l_nRandom < 4);
        }
        const int32_t l_nSlot = r_tileSet.GetRuleIndex(l_wanted.TopLeft, l_wanted.TopLeftHeight,
                                                       l_wanted.TopRightHeight, l_wanted.TopRight);
        Check(l_nSlot == -1 ||
              static_cast<int64_t>(l_nSlot) * 2 + 1 < static_cast<int64_t>(r_tileSet.PrimaryRules->FMaxCount));
        r_tileSet.PrimaryRules->GetChangedTerrain(l_nSlot);
        r_tileSet.SecondaryRules->GetChangedHeight(l_nSlot);
        Check(r_tileSet.PrimaryRules->GetChangedTerrain(r_tileSet.PrimaryRules->FMaxCount) == -1);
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
        TTileSet l_tileSet;
        l_tileSet.SetResRef(CResRef("fuzz"));
        if (l_tileSet.Load()) {
            Probe(l_tileSet, a_pData, a_nSize);
        }
        CTavString l_sName;
        GetTileSetDisplayName(CResRef("fuzz"), l_sName);
        GetTileSetDefaultAreaProperties(CResRef("fuzz"));
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
